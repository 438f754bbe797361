/*
 * Wraps a ClientDataset post or delete so that a database refusal becomes a question instead of a
 * lost change. When post or remove throws ErroBanco, the wrappers build an ErroReconciliacao from
 * the values tried, the values the dataset went back to, and the row read again from the server by
 * the update keys. HandleReconcileError then asks the replaceable pergunta hook, or the modal
 * TReconcileErrorForm when no hook is set, and the wrapper acts on the returned action. Correct
 * and merge loop back to post again. The dialog edits the error's fields in place, and
 * aplicarAlterados later writes those fields into the dataset.
 */
#include "components/reconcilia.h"

#include "components/modelo_resultado.h"
#include "session/clientdataset.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>

namespace cobranca {

namespace {

// One offered action; soComConflito marks the actions listed only when at least one field
// conflicts with the server row.
struct LinhaAcao {
    TReconcileAction acao;
    const char* nome;
    bool soComConflito;
};
// The actions the dialog offers, in its order; refresh and merge only when the database row changed.
constexpr LinhaAcao kAcoes[] = {
    {TReconcileAction::raSkip, "Ignorar", false},     {TReconcileAction::raCancel, "Cancelar", false},
    {TReconcileAction::raCorrect, "Corrigir", false}, {TReconcileAction::raRefresh, "Atualizar", true},
    {TReconcileAction::raMerge, "Mesclar", true},     {TReconcileAction::raAbort, "Abortar", true},
};

// Two nulls are equal, and a null never equals a non-null. Otherwise the values match by QVariant
// comparison or by their text, so an int 5 and the string "5" count as equal.
bool iguais(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b || a.toString() == b.toString();
}

// A function-local static, so the hook lasts for the whole program; an empty std::function means
// the dialog is used.
PerguntaReconciliacao& pergunta() {
    static PerguntaReconciliacao p;
    return p;
}

} // namespace

// False when there are no fields.
bool ErroReconciliacao::temConflito() const {
    for (const auto& c : campos)
        if (c.conflito) return true;
    return false;
}

// The label is taken from kAcoes, so dialog and caller name actions alike.
QString TReconcileErrorForm::nomeAcao(TReconcileAction a) {
    for (const LinhaAcao& l : kAcoes)
        if (l.acao == a) return QString::fromUtf8(l.nome);
    return {};
}

QString TReconcileErrorForm::nomeTipo(TUpdateKind t) {
    switch (t) {
    case TUpdateKind::ukModify:
        return QStringLiteral("Modificado");
    case TUpdateKind::ukInsert:
        return QStringLiteral("Inserido");
    case TUpdateKind::ukDelete:
        return QStringLiteral("Excluído");
    }
    return {};
}

// Keeps a reference to `erro`, which must outlive the dialog: edits in the grid are written
// straight into it.
TReconcileErrorForm::TReconcileErrorForm(ErroReconciliacao& erro, QWidget* parent)
    : QDialog(parent), erro_(erro) {
    setWindowTitle(QStringLiteral("Erro"));
    auto* l = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Tipo de Atualização:"), this), 0, 0);
    UpdateType = new QLabel(nomeTipo(erro.tipo), this);
    topo->addWidget(UpdateType, 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("Mensagem de Erro:"), this), 1, 0, Qt::AlignTop);
    ErrorMsg = new QLabel(erro.mensagem, this);
    ErrorMsg->setWordWrap(true);
    ErrorMsg->setTextInteractionFlags(Qt::TextSelectableByMouse);
    topo->addWidget(ErrorMsg, 1, 1);
    topo->setColumnStretch(1, 1);
    l->addLayout(topo);

    auto* meio = new QHBoxLayout;
    grade = new QTableWidget(this);
    grade->setColumnCount(4);
    grade->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor Modificado"),
                                      QStringLiteral("Valor Conflitante"), QStringLiteral("Valor Original")});
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
    meio->addWidget(grade, 1);
    auto* grupo = new QGroupBox(QStringLiteral("Ação"), this);
    auto* lg = new QVBoxLayout(grupo);
    // The same flag hides the conflict-only actions and the conflicts-only checkbox.
    const bool conflito = erro.temConflito();
    for (const LinhaAcao& a : kAcoes) {
        if (a.acao == TReconcileAction::raAbort) continue; // dismissing the dialog aborts
        if (a.soComConflito && !conflito) continue;
        auto* r = new QRadioButton(QString::fromUtf8(a.nome), grupo);
        r->setProperty("acao", int(a.acao));
        lg->addWidget(r);
        acoes << r;
    }
    // Ignorar is never conflict-only and is not skipped, so the list always has a first button and
    // it starts selected.
    acoes.first()->setChecked(true);
    lg->addStretch(1);
    meio->addWidget(grupo);
    l->addLayout(meio, 1);

    ConflictsOnly = new QCheckBox(QStringLiteral("Mostrar somente campos conflitantes"), this);
    ConflictsOnly->setVisible(conflito);
    ChangedOnly = new QCheckBox(QStringLiteral("Mostrar todos campos alterados"), this);
    l->addWidget(ConflictsOnly);
    l->addWidget(ChangedOnly);

    auto* botoes = new QDialogButtonBox(this);
    botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    l->addWidget(botoes);

    // The action travels as the int stored in each radio button's "acao" property.
    connect(botoes, &QDialogButtonBox::accepted, this, [this] {
        for (QRadioButton* r : acoes)
            if (r->isChecked()) acao_ = TReconcileAction(r->property("acao").toInt());
        accept();
    });
    // acao_ already starts as raAbort, so closing the dialog without either button also yields
    // raAbort.
    connect(botoes, &QDialogButtonBox::rejected, this, [this] {
        acao_ = TReconcileAction::raAbort;
        reject();
    });
    connect(ConflictsOnly, &QCheckBox::toggled, this, &TReconcileErrorForm::preencher);
    connect(ChangedOnly, &QCheckBox::toggled, this, &TReconcileErrorForm::preencher);
    // Only column 1, the modified value, is taken. UserRole holds the field's index in
    // erro_.campos rather than the grid row, because the filters skip rows. The stored value
    // becomes the cell's text, and the field is marked changed.
    connect(grade, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (i->column() != 1) return;
        const int campo = i->data(Qt::UserRole).toInt();
        if (campo < 0 || campo >= erro_.campos.size()) return;
        erro_.campos[campo].modificado = i->text();
        erro_.campos[campo].alterado = true;
    });
    preencher();
    resize(560, 360);
}

void TReconcileErrorForm::preencher() {
    // Without the blocker, each setItem below would fire itemChanged and store every field's
    // display text as a change.
    QSignalBlocker bloqueio(grade);
    grade->setRowCount(0);
    for (int i = 0; i < erro_.campos.size(); ++i) {
        const CampoReconciliacao& c = erro_.campos[i];
        // Both filters can be on at once; a field must then be both conflicting and changed to be
        // listed.
        if (ConflictsOnly->isChecked() && !c.conflito) continue;
        if (ChangedOnly->isChecked() && !c.alterado) continue;
        const int r = grade->rowCount();
        grade->insertRow(r);
        const QVariant valores[] = {c.nome, c.modificado, c.conflitante, c.original};
        for (int col = 0; col < 4; ++col) {
            auto* item = new QTableWidgetItem(col == 0 ? c.nome : ModeloResultado::exibir(valores[col]));
            item->setData(Qt::UserRole, i);
            // Only the modified value is editable, and not at all for a refused delete, so a
            // correction there cannot alter what is deleted.
            if (col != 1 || erro_.tipo == TUpdateKind::ukDelete)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grade->setItem(r, col, item);
        }
    }
}

// Returns the previous hook so that a test can restore it afterwards.
PerguntaReconciliacao definirPerguntaReconciliacao(PerguntaReconciliacao p) {
    auto antes = pergunta();
    pergunta() = std::move(p);
    return antes;
}

TReconcileAction HandleReconcileError(ErroReconciliacao& erro, QWidget* parent) {
    if (pergunta()) return pergunta()(erro, parent);
    TReconcileErrorForm f(erro, parent);
    f.exec();
    return f.acao();
}

namespace {

// Values in nomesCampos order; every list built here is indexed by that same order.
QList<QVariant> valoresAtuais(const ClientDataset& ds) {
    QList<QVariant> v;
    for (const QString& n : ds.nomesCampos()) v << ds.campo(n);
    return v;
}

// The row as the database holds it now, by the dataset's keys; empty when it is gone or unknown.
QList<QVariant> linhaNoServidor(ClientDataset& ds, const QList<QVariant>& referencia) {
    // With keys ID and SEQ the condition reads "ID = :k0 AND SEQ = :k1". Without an update table
    // or keys there is no row to compare with.
    const QStringList chaves = ds.chavesAtualizacao();
    if (ds.tabelaAtualizacao().isEmpty() || chaves.isEmpty()) return {};
    QStringList onde;
    for (int i = 0; i < chaves.size(); ++i) onde << QStringLiteral("%1 = :k%2").arg(chaves[i]).arg(i);
    try {
        Consulta q(ds.conexao(), "SELECT * FROM " + ds.tabelaAtualizacao() + " WHERE " + onde.join(" AND "));
        for (int i = 0; i < chaves.size(); ++i)
            q.bind(QStringLiteral("k%1").arg(i), referencia.value(ds.indiceCampo(chaves[i])));
        q.exec();
        if (!q.next()) return {};
        const QSqlRecord r = q.registro();
        QList<QVariant> linha;
        for (const QString& n : ds.nomesCampos()) {
            const int i = r.indexOf(n);
            // Columns the server record lacks stay null; the others are converted to the dataset's
            // field types, so iguais compares like with like.
            linha << (i >= 0 ? ClientDataset::converter(q.valor(i), ds.tipoCampo(ds.indiceCampo(n)))
                             : QVariant());
        }
        return linha;
    } catch (const Erro&) {
        return {};
    }
}

ErroReconciliacao montarErro(ClientDataset& ds, TUpdateKind tipo, const QString& mensagem,
                             const QList<QVariant>& novos, const QList<QVariant>& originais) {
    ErroReconciliacao r;
    r.tipo = tipo;
    r.mensagem = mensagem;
    // An insert has no original row, so the key is read from the new values.
    const QList<QVariant> servidor = linhaNoServidor(ds, tipo == TUpdateKind::ukInsert ? novos : originais);
    const QStringList nomes = ds.nomesCampos();
    for (int i = 0; i < nomes.size(); ++i) {
        CampoReconciliacao c;
        c.nome = nomes[i];
        c.modificado = novos.value(i);
        c.original = originais.value(i);
        c.conflitante = servidor.value(i);
        // Insert: any non-null value counts as changed. Modify: values that differ from the
        // original. Delete: nothing is changed.
        c.alterado = tipo == TUpdateKind::ukInsert
                         ? !c.modificado.isNull()
                         : (tipo == TUpdateKind::ukModify && !iguais(c.modificado, c.original));
        // A conflict needs a server row, is never flagged for inserts, and means the server's
        // value is no longer the original.
        c.conflito =
            !servidor.isEmpty() && tipo != TUpdateKind::ukInsert && !iguais(c.conflitante, c.original);
        r.campos << c;
    }
    return r;
}

// Reopens the dataset and moves to the row by the first update key only; any other keys are not
// used to locate it.
void reler(ClientDataset& ds, const QList<QVariant>& referencia) {
    ds.reabrir();
    const QStringList chaves = ds.chavesAtualizacao();
    if (!chaves.isEmpty()) ds.localizar(chaves.first(), referencia.value(ds.indiceCampo(chaves.first())));
}

// Read-only fields are skipped so that the re-edit does not write to them.
void aplicarAlterados(ClientDataset& ds, const ErroReconciliacao& r) {
    for (const CampoReconciliacao& c : r.campos)
        if (c.alterado && !ds.campoSomenteLeitura(ds.indiceCampo(c.nome))) ds.setCampo(c.nome, c.modificado);
}

} // namespace

void PostComReconciliacao(ClientDataset& ds, QWidget* parent) {
    for (;;) {
        const auto estado = ds.estado();
        // Ends the loop when nothing is pending, for example when a retried post has left edit
        // state.
        if (estado != ClientDataset::Estado::Edicao && estado != ClientDataset::Estado::Insercao) return;
        const bool insercao = estado == ClientDataset::Estado::Insercao;
        // Read before post because a failed post puts the row back as it was.
        const QList<QVariant> novos = valoresAtuais(ds);
        try {
            ds.post();
            return;
        } catch (const ErroBanco& e) {
            // The dataset has put the row back as it was (an inserted row is gone).
            const QList<QVariant> originais = insercao ? QList<QVariant>() : valoresAtuais(ds);
            ErroReconciliacao r = montarErro(ds, insercao ? TUpdateKind::ukInsert : TUpdateKind::ukModify,
                                             e.mensagem(), novos, originais);
            switch (HandleReconcileError(r, parent)) {
            case TReconcileAction::raSkip:
            case TReconcileAction::raCancel:
                return;
            case TReconcileAction::raAbort:
                throw Abort();
            case TReconcileAction::raRefresh:
                reler(ds, insercao ? novos : originais);
                return;
            // The row is opened again as it was (appended for an insert) and the dialog's changed
            // values are written in. The break leaves only the switch, so the loop posts again,
            // and a new refusal shows the dialog again.
            case TReconcileAction::raCorrect:
                if (insercao)
                    ds.append();
                else
                    ds.edit();
                aplicarAlterados(ds, r);
                break; // and post again
            case TReconcileAction::raMerge:
                // The row is re-read from the server and the changes are laid over it before
                // posting again.
                reler(ds, originais);
                ds.edit();
                aplicarAlterados(ds, r);
                break;
            }
        }
    }
}

void ExcluiComReconciliacao(ClientDataset& ds, QWidget* parent) {
    for (;;) {
        // With no current row there is nothing to read, and every original value is null.
        const QList<QVariant> originais = ds.linhaAtual() >= 0 ? valoresAtuais(ds) : QList<QVariant>();
        try {
            ds.remove();
            return;
        } catch (const ErroBanco& e) {
            // New and original values are the same, so no field counts as changed.
            ErroReconciliacao r = montarErro(ds, TUpdateKind::ukDelete, e.mensagem(), originais, originais);
            switch (HandleReconcileError(r, parent)) {
            case TReconcileAction::raSkip:
            case TReconcileAction::raCancel:
                return;
            case TReconcileAction::raAbort:
                throw Abort();
            case TReconcileAction::raRefresh:
            case TReconcileAction::raMerge:
                reler(ds, originais);
                return;
            case TReconcileAction::raCorrect:
                // The same delete is retried unchanged; another refusal asks again.
                break; // try the delete again
            }
        }
    }
}

} // namespace cobranca
