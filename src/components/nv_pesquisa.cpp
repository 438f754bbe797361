/*
 * Implements the lookup button and its options. TMorvique keeps the statement, finds its ":NOME"
 * placeholders and turns each Params item into a bound parameter named NV_PARAM_n, so values are
 * never pasted into the text. A click runs OnParam, builds that command and hands it to a fresh
 * lookup dialog. The chosen code goes to the Return box, through its dataset when it is a bound
 * TDBEdit, and the description goes to the label. An event filter on the Return box checks a typed
 * code against the database on focus-out and opens the lookup on F3.
 */
#include "components/nv_pesquisa.h"

#include "components/modelo_resultado.h"
#include "components/nv_dbedit.h"
#include "components/pesquisa_global_nv.h"
#include "session/clientdataset.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "session/global_library.h"
#include "text/dialogs.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QSqlField>
#include <QSqlRecord>
#include <QTimer>

namespace cobranca {

namespace {

// One placeholder found in the text: the index of its colon, its span, and the name without the
// colon.
struct Ocorrencia {
    qsizetype pos;
    qsizetype tamanho; // colon included
    QString nome;
};

bool terminaNome(QChar c) {
    return c == '\n' || c == '\r' || c == ' ' || c == ')' || c == ',';
}

// Every ":NOME" of the text, outside quoted literals; "::" and ":=" are not parameters.
QList<Ocorrencia> ocorrencias(const QString& sql) {
    QList<Ocorrencia> r;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Skips to the matching closing quote. An unclosed quote ends the scan, so nothing after
        // it counts as a parameter.
        if (c == '\'' || c == '"') {
            const qsizetype fim = sql.indexOf(c, i + 1);
            if (fim < 0) break;
            i = fim;
            continue;
        }
        // A colon at the end, or followed by a second colon, "=" or a name terminator, starts no
        // name.
        if (c != ':' || i + 1 >= sql.size() || sql[i + 1] == ':' || sql[i + 1] == '=' ||
            terminaNome(sql[i + 1]))
            continue;
        // Skips the second colon of "::".
        if (i > 0 && sql[i - 1] == ':') continue;
        qsizetype j = i + 1;
        while (j < sql.size() && !terminaNome(sql[j])) ++j;
        // The name runs up to a terminator or the end. In "id = :COD)" the occurrence starts at
        // the colon, with span 4 and name COD.
        r.append({i, j - i, sql.mid(i + 1, j - i - 1)});
        i = j - 1;
    }
    return r;
}

// An Erro shows its own message, an Abort is silent, and any other exception shows what().
void mostrarErro(const std::exception& e) {
    if (auto* erroLib = dynamic_cast<const Erro*>(&e))
        dialogs().mensagem(erroLib->mensagem(), erro);
    else if (!dynamic_cast<const Abort*>(&e))
        dialogs().mensagem(QString::fromUtf8(e.what()), erro);
}

} // namespace

void TMorvique::setSQL(const QString& sql) {
    sql_ = sql;
    Params.clear();
    // Each occurrence gets its own item, so a name used twice appears twice. Every item starts
    // with a null value, and values set earlier are lost.
    for (const Ocorrencia& o : ocorrencias(sql)) Params.append({o.nome, QVariant()});
}

TParam* TMorvique::ParamByName(const QString& nome) {
    for (TParam& p : Params)
        if (p.nome.compare(nome, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

TMorvique::Comando TMorvique::substituir() const {
    QList<Ocorrencia> livres = ocorrencias(sql_);
    QList<QPair<Ocorrencia, QString>> trocas;
    Comando c;
    // Each item, in order, claims the first unclaimed occurrence of its name, so the n-th item of
    // a repeated name binds its n-th occurrence. For example, Params [A, A] over "x=:A or y=:a"
    // produce :NV_PARAM_0 and :NV_PARAM_1.
    for (int i = 0; i < Params.size(); ++i) {
        for (qsizetype k = 0; k < livres.size(); ++k) {
            if (livres[k].nome.compare(Params[i].nome, Qt::CaseInsensitive) != 0) continue;
            const QString bind = QStringLiteral("NV_PARAM_%1").arg(i);
            trocas.append({livres[k], bind});
            c.valores.insert(bind, Params[i].valor);
            livres.removeAt(k);
            break;
        }
    }
    // Each replacement changes the text's length, so replacing from the highest position down
    // keeps the positions of earlier occurrences valid.
    std::sort(trocas.begin(), trocas.end(),
              [](const auto& a, const auto& b) { return a.first.pos > b.first.pos; });
    c.sql = sql_;
    for (const auto& [o, bind] : trocas) c.sql.replace(o.pos, o.tamanho, ":" + bind);
    return c;
}

TnvPesquisa::TnvPesquisa(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus); // a speed button: leaving the edit box for it is not leaving
    setText(QStringLiteral("..."));
    setToolTip(QStringLiteral("Pesquisa (F3)"));
    // Exceptions from Click are shown here instead of escaping through the event loop.
    connect(this, &QToolButton::clicked, this, [this] {
        try {
            Click();
        } catch (const std::exception& e) {
            mostrarErro(e);
        }
    });
}

// The box may outlive the button (siblings go in order when the window closes): it must not call back
// into a button that is already gone.
TnvPesquisa::~TnvPesquisa() {
    if (MorviqueOptions.Return) MorviqueOptions.Return->removeEventFilter(this);
}

TF_PesquisaGlobal_nv* TnvPesquisa::dialogo() const {
    return dialogo_;
}

// Moves the event filter from the old box to the new one; null just unties the button.
void TnvPesquisa::setReturn(QLineEdit* e) {
    if (MorviqueOptions.Return) MorviqueOptions.Return->removeEventFilter(this);
    MorviqueOptions.Return = e;
    if (e) e->installEventFilter(this);
}

void TnvPesquisa::Click() {
    TMorvique& m = MorviqueOptions;
    if (OnParam) OnParam(this);
    // The previous dialog is deleted later, and each click builds a new dialog from the current
    // options.
    if (dialogo_) dialogo_->deleteLater();
    dialogo_ = new TF_PesquisaGlobal_nv(this);
    dialogo_->resize(m.Width, dialogo_->height());
    dialogo_->setConexao(m.Connection);
    const TMorvique::Comando cmd = m.substituir();
    // TOperador is 0-based while Open takes a 1-based operator. Contendo, at index 2, is passed as
    // 3.
    const QVariant v = dialogo_->Open(cmd.sql, m.Result, m.Default, int(m.Operator) + 1, pgWordSearch,
                                      m.PacketRecords, QString(), cmd.valores);
    // A null value leaves the box, the label and ultimoValor untouched.
    if (!v.isNull()) {
        if (m.Return) {
            auto* dbedit = qobject_cast<TDBEdit*>(m.Return.data());
            if (dbedit && dbedit->DataSet() && dbedit->DataSet()->ativo()) {
                ClientDataset& ds = *dbedit->DataSet();
                // For a bound box the field is written and then redisplayed. mostrarCampo clears
                // modificado_, so the later focus-out does not overwrite the pick with the old
                // text.
                if (ds.estado() == ClientDataset::Estado::Navegacao) ds.edit();
                ds.setCampo(dbedit->DataField(), v);
                dbedit->mostrarCampo();
            } else {
                // A plain box gets the displayed text. Its exit check then looks this code up
                // again in the database.
                m.Return->setText(ModeloResultado::exibir(v));
            }
        }
        m.ultimoValor = v;
        m.proximaLocal = true;
        // The description of the row just picked, from the dialog's rows.
        if (m.Description && m.ResultDesc > 0)
            m.Description->setText(ModeloResultado::exibir(dialogo_->valorAceito(m.ResultDesc - 1)));
        m.proximaLocal = false;
        if (m.Return) m.Return->setFocus();
    }
    emit clicado();
}

bool TnvPesquisa::buscarDescricao() {
    TMorvique& m = MorviqueOptions;
    // An empty box has nothing to check and counts as found.
    if (!m.Return || m.Return->text().isEmpty()) return true;
    if (OnParam) OnParam(this);
    const TMorvique::Comando cmd = m.substituir();
    Conexao& c = m.Connection ? *m.Connection : DBXConnection();
    // Wrapping the statement as a derived table lets the code column be filtered by its name.
    const QString sub = "SELECT * FROM (\n" + cmd.sql + "\n) PESQUISA";
    // Binds only the NV_PARAM values that the given text names. VALOR_PESQUISA is bound
    // separately.
    auto ligar = [&](Consulta& q, const QString& texto) {
        for (const QString& p : Consulta::placeholders(texto))
            if (cmd.valores.contains(p)) q.bind(p, cmd.valores.value(p));
    };
    // The code column's name and type, from a run that returns no row.
    QString coluna;
    bool numerica = false;
    {
        const QString vazio = sub + " WHERE 1 = 0";
        Consulta q(c, vazio);
        ligar(q, vazio);
        q.exec();
        const QSqlRecord r = q.registro();
        // A Result outside 1..column count raises an Erro for the caller to show.
        if (m.Result < 1 || m.Result > r.count()) throw Erro(QStringLiteral("Coluna de resultado inválida."));
        coluna = r.fieldName(m.Result - 1);
        const int t = r.field(m.Result - 1).metaType().id();
        // Only these types count as numeric. For any other type the typed text is compared as it
        // stands.
        numerica = t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double ||
                   t == QMetaType::UInt || t == QMetaType::ULongLong;
    }
    QVariant valor = m.Return->text();
    bool achou = false;
    QVariant descricao;
    bool convertido = true;
    if (numerica) {
        // A text that is no number finds no code (rather than a database error).
        const double n = QLocale().toDouble(m.Return->text().trimmed(), &convertido);
        // The system locale is tried first, then the C locale. Either way valor ends up as the
        // double.
        if (!convertido) valor = QLocale::c().toDouble(m.Return->text().trimmed(), &convertido);
        if (convertido && valor.typeId() != QMetaType::Double) valor = n;
    }
    // Text that reads as no number under either locale skips the query and is treated as not
    // found.
    if (convertido) {
        const QString sql = sub + " WHERE " + identificador(coluna) + " = :VALOR_PESQUISA";
        Consulta q(c, sql);
        ligar(q, sql);
        q.bind("VALOR_PESQUISA", valor);
        q.exec();
        // Only the first matching row is used.
        if (q.next()) {
            achou = true;
            if (m.ResultDesc > 0) descricao = q.valor(m.ResultDesc - 1);
        }
    }
    if (achou) {
        if (m.Description && m.ResultDesc > 0) m.Description->setText(ModeloResultado::exibir(descricao));
        return true;
    }
    // When the code is not found, the message is shown, the label shows the same text, and focus
    // returns to the box once the current focus change is over.
    dialogs().mensagem(m.MsgNotFound, erro);
    if (m.Description) m.Description->setText(m.MsgNotFound);
    // A QPointer is used because the box may be destroyed before the deferred call runs.
    QPointer<QLineEdit> retorno = m.Return;
    QTimer::singleShot(0, this, [retorno] {
        if (retorno) retorno->setFocus();
    });
    return false;
}

void TnvPesquisa::setActive(bool ativo) {
    // Only true does anything; Active() always reports false.
    if (!ativo) return;
    if (OnParam) OnParam(this);
    const TMorvique::Comando cmd = MorviqueOptions.substituir();
    Conexao& c = MorviqueOptions.Connection ? *MorviqueOptions.Connection : DBXConnection();
    Consulta q(c, cmd.sql);
    for (const QString& p : Consulta::placeholders(cmd.sql))
        if (cmd.valores.contains(p)) q.bind(p, cmd.valores.value(p));
    q.exec();
    // The statement's result is never read.
    dialogs().mensagem(QStringLiteral("SQL Executado com Sucesso !"), informacao);
}

bool TnvPesquisa::eventFilter(QObject* o, QEvent* e) {
    // A box being destroyed (its window closing) loses the focus too, but is no longer a line edit by
    // then: there is nothing to check, and calling into it would touch a half-destroyed object.
    if (qobject_cast<QLineEdit*>(o) && o == MorviqueOptions.Return) {
        if (e->type() == QEvent::FocusOut) {
            const auto motivo = static_cast<QFocusEvent*>(e)->reason();
            // Focus lost to a popup or to another window does not trigger the check.
            if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason) {
                try {
                    buscarDescricao();
                } catch (const std::exception& ex) {
                    mostrarErro(ex);
                }
            }
        } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3) {
            // After the box's own handling of the key.
            QTimer::singleShot(0, this, [this] { QToolButton::click(); });
        }
    }
    // Events are passed on to the base filter, so the box still handles its own focus-out and
    // keys.
    return QToolButton::eventFilter(o, e);
}

} // namespace cobranca
