#include "session/comando_em_lote.h"

#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "session/marcas.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <sqlite3.h>

namespace cobranca {

namespace {

// SQLite: the driver's statement, bound and run directly. The driver names every one of thousands of
// marks as it binds it, which cost a seventh of an import; the values are bound as the driver binds
// them (a null of any kind as null, bytes as a blob, whole numbers and doubles as such, dates as the
// library's ISO text, anything else as its text).
bool nuloComoODriver(const QVariant& v) {
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    default:
        return false;
    }
}

int ligar(sqlite3_stmt* st, int i, const QVariant& v, QString& texto) {
    if (nuloComoODriver(v)) return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray* b = static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(st, i, b->constData(), int(b->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::QString: {
        const QString* t = static_cast<const QString*>(v.constData());
        return sqlite3_bind_text16(st, i, t->utf16(), int(t->size() * sizeof(QChar)), SQLITE_STATIC);
    }
    case QMetaType::QDate:
        texto = v.toDate().toString(Qt::ISODate);
        break;
    case QMetaType::QDateTime:
        texto = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    case QMetaType::QTime:
        texto = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        break;
    default:
        texto = v.toString();
        break;
    }
    return sqlite3_bind_text16(st, i, texto.utf16(), int(texto.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

sqlite3_stmt* instrucaoSqlite(Consulta& q, int marcas) {
    const QSqlResult* r = q.query().result();
    const QVariant h = r ? r->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return nullptr;
    sqlite3_stmt* st = *static_cast<sqlite3_stmt* const*>(h.constData());
    return st && sqlite3_bind_parameter_count(st) == marcas ? st : nullptr;
}

template <typename Valor>
void executarSqlite(Conexao& c, sqlite3_stmt* st, const QString& sql,
                    const QList<std::pair<int, int>>& marcas, const Valor& valor) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    QString texto;
    int i = 1, rc = SQLITE_OK;
    for (const auto& m : marcas)
        if ((rc = ligar(st, i++, valor(m), texto)) != SQLITE_OK) break;
    c.registrarExecucao(sql);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    const bool feito = rc == SQLITE_DONE || rc == SQLITE_ROW;
    const QString motivo = feito ? QString() : QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st)));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (feito) return;
    // As the driver reports a failed statement, so that a busy database reads the same.
    const QSqlError e(QStringLiteral("Unable to fetch row"), motivo, QSqlError::StatementError,
                      QString::number(rc));
    if (c.ocupado(e)) throw ErroBancoOcupado(Conexao::mensagemOcupado(e));
    throw ErroBanco(e.text());
}

} // namespace

ComandoEmLote::ComandoEmLote(Conexao& c, QString molde, QString linha)
    : c_(c), molde_(std::move(molde)), linha_(std::move(linha)), nomes_(Consulta::placeholders(linha_)) {
    const qsizetype marcas = marcasSql(linha_).size();
    while (maximo_ > 1 && maximo_ * marcas > kMarcas) maximo_ /= 2;
}

void ComandoEmLote::adicionar(QVariantList valores) {
    if (valores.size() != nomes_.size())
        throw Erro(QStringLiteral("Linha com %1 valores para %2 parâmetros.")
                       .arg(valores.size())
                       .arg(nomes_.size()));
    linhas_.append(std::move(valores));
}

ComandoEmLote& ComandoEmLote::bind(const QString& nome, const QVariant& valor) {
    fixos_.insert(nome, valor);
    return *this;
}

// The texts are few (one per power of two) and kept for the process, like the statements they name.
// Marks are bound by position: the driver's work per value is then the least, and a statement of 128
// rows has thousands of them.
const ComandoEmLote::Texto& ComandoEmLote::texto(int linhas) {
    static QHash<QString, Texto> textos;
    const QString chave = molde_ + QLatin1Char('\n') + linha_ + QLatin1Char('\n') + QString::number(linhas);
    if (const auto it = textos.constFind(chave); it != textos.constEnd()) return *it;
    Texto t;
    // Copies `trecho` with its marks made `?`, each noted with what `valor` says it takes.
    auto copiar = [&](const QString& trecho, auto valor) {
        qsizetype de = 0;
        for (const MarcaSql& m : marcasSql(trecho)) {
            t.sql += QStringView(trecho).mid(de, m.inicio - de);
            t.sql += QLatin1Char('?');
            t.marcas.append(valor(m.nome));
            de = m.inicio + m.tamanho;
        }
        t.sql += QStringView(trecho).mid(de);
    };
    auto doMolde = [&](const QString& nome) {
        if (!t.nomesMolde.contains(nome)) t.nomesMolde << nome;
        return std::pair<int, int>(-1, int(t.nomesMolde.indexOf(nome)));
    };
    const qsizetype onde = molde_.indexOf(QStringLiteral("{LINHAS}"));
    if (onde < 0) throw Erro(QStringLiteral("Instrução em lote sem {LINHAS}."));
    copiar(molde_.left(onde), doMolde);
    for (int i = 0; i < linhas; ++i) {
        if (i) t.sql += QStringLiteral(", ");
        copiar(linha_,
               [&](const QString& nome) { return std::pair<int, int>(i, int(nomes_.indexOf(nome))); });
    }
    copiar(molde_.mid(onde + 8), doMolde);
    return *textos.insert(chave, std::move(t));
}

void ComandoEmLote::executar() {
    qsizetype feitas = 0;
    while (feitas < linhas_.size()) {
        int n = maximo_;
        while (n > linhas_.size() - feitas) n /= 2;
        const Texto& t = texto(n);
        QVariantList fixos;
        for (const QString& nome : t.nomesMolde) {
            const auto it = fixos_.constFind(nome);
            if (it == fixos_.constEnd())
                throw Erro(QStringLiteral("Parâmetro :%1 sem valor na instrução.").arg(nome));
            fixos << *it;
        }
        Consulta q(c_, t.sql);
        // Read-only access: the rows share their values with the caller's, and writing access would copy
        // every row.
        const QList<QVariantList>& linhas = linhas_;
        auto valor = [&](const std::pair<int, int>& m) -> const QVariant& {
            return m.first < 0 ? std::as_const(fixos)[m.second] : linhas[feitas + m.first][m.second];
        };
        if (sqlite3_stmt* st =
                c_.motor() == Motor::SQLite ? instrucaoSqlite(q, int(t.marcas.size())) : nullptr) {
            executarSqlite(c_, st, t.sql, t.marcas, valor);
        } else {
            int posicao = 0;
            for (const auto& m : t.marcas) q.bind(posicao++, valor(m));
            q.exec();
        }
        feitas += n;
    }
    linhas_.clear();
}

} // namespace cobranca
