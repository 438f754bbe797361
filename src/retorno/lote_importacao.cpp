/*
 * Implements the per-group lookup cache that the header describes. Each lookup first checks its
 * own hash. In a collecting round, a lookup whose inputs can be written as JSON integers notes its
 * request and throws PendenteNoLote. buscarPendentes then sends one statement per kind, with the
 * noted rows as a JSON array whose rows are numbered by position. Each answer row carries that
 * position back, so it can be stored under the same key the lookup builds. Keys are marked absent
 * before the fetch, so a key that gets no row counts as answered. Instruction lookups and
 * primeiraLinha are cached but never batched.
 */
#include "retorno/lote_importacao.h"

#include "retorno/sql_retorno.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/dialeto.h"
#include "session/utilitarios.h"

#include <QSqlRecord>
#include <cmath>

namespace cobranca::retorno {

namespace {

// The sequence that reservarIds takes the keys of staged rows from.
const QString kSequenciaLinhas = QStringLiteral("NORVA_FIN.SQ_ARQUIVO_RETORNO");

// Only whole numbers go into a batch's JSON (the statements cast them to BIGINT as the single lookups
// do); anything else is asked on its own.
bool inteiroSeguro(double v) {
    // 9e15 is below 2^53, so a double that passes holds an exact integer and converts to qint64
    // without loss.
    return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15;
}

bool cabeNoLote(const QVariant& v) {
    // A null value fits, because it is written as JSON null.
    return v.isNull() || inteiroSeguro(v.toDouble());
}

QString emJson(const QVariant& v) {
    return v.isNull() ? QStringLiteral("null") : QString::number(qint64(v.toDouble()));
}

QString lotesEmJson(const QList<QList<QVariant>>& linhas) {
    QString j = QStringLiteral("[");
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (i) j += u',';
        j += QStringLiteral("[") + QString::number(i);
        for (const QVariant& v : linhas[i]) j += u',' + emJson(v);
        j += u']';
    }
    return j + u']';
}

// A null becomes "n", an integer is written plainly and any other number with 17 significant
// digits, so distinct doubles give distinct keys. Each value is followed by '|', so {3, 4.5, null}
// gives "3|4.5|n|".
QString chaveNumeros(std::initializer_list<QVariant> valores) {
    QString k;
    for (const QVariant& v : valores) {
        if (v.isNull()) {
            k += u'n';
        } else {
            const double d = v.toDouble();
            k += inteiroSeguro(d) ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
        }
        k += u'|';
    }
    return k;
}

// Reads the rows of one statement from column `primeira` on, with the names taken once.
class LeitorLinhas {
public:
    // The column names are read once from the statement's record and are shared by every row it
    // reads; the Consulta must already be executed.
    LeitorLinhas(const Consulta& q, int primeira) : q_(q), primeira_(primeira) {
        const QSqlRecord r = q.registro();
        auto nomes = std::make_shared<QList<QByteArray>>();
        for (int i = primeira; i < r.count(); ++i) nomes->append(r.fieldName(i).toUpper().toLatin1());
        nomes_ = std::move(nomes);
    }
    LinhaLida ler() const {
        LinhaLida l{nomes_, {}};
        l.valores.reserve(nomes_->size());
        // Reads the row the Consulta is currently on, so it must be called after a successful
        // next().
        for (qsizetype i = 0; i < nomes_->size(); ++i) l.valores.append(q_.valor(int(primeira_ + i)));
        return l;
    }

private:
    // Held by reference, so a LeitorLinhas must not outlive its Consulta.
    const Consulta& q_;
    int primeira_;
    std::shared_ptr<const QList<QByteArray>> nomes_;
};

} // namespace

LoteImportacao::LoteImportacao(Conexao& c) : c_(c) {}

QString LoteImportacao::chave(std::initializer_list<QVariant> valores) {
    return chaveNumeros(valores);
}

const QList<double>* LoteImportacao::lembrado(const QString& chave) const {
    const auto it = lembrados_.constFind(chave);
    // The pointer points into the hash and is valid only until the next lembrar or novoLote.
    return it == lembrados_.constEnd() ? nullptr : &*it;
}

void LoteImportacao::novoLote() {
    // instrucoes_, liquidas_ and the reserved ids are kept across groups.
    lembrados_.clear();
    titulos_.clear();
    regras_.clear();
    dados_.clear();
    consultas_.clear();
    titulosPedidos_.clear();
    regrasPedidas_.clear();
    dadosPedidos_.clear();
}

bool LoteImportacao::buscarPendentes() {
    // This is measured before fetching, because each fetch empties its list of requests.
    const bool havia = !titulosPedidos_.isEmpty() || !regrasPedidas_.isEmpty() || !dadosPedidos_.isEmpty();
    buscarTitulos();
    buscarRegras();
    buscarDados();
    return havia;
}

std::optional<QString> LoteImportacao::tituloPorChave(qint64 chave) {
    // A cached nullopt also counts as an answer, so a missing title is asked only once per group.
    if (const auto it = titulos_.constFind(chave); it != titulos_.constEnd()) return *it;
    if (coletando) {
        titulosPedidos_ << chave;
        throw PendenteNoLote{};
    }
    Consulta q(c_, "SELECT NUMERO_TITULO FROM NORVA_FIN.TITULO_RECEBER"
                   "\nWHERE SEQUENCIAL_TITULO_RECEBER = CAST(:CHAVE AS BIGINT)");
    q.bind("CHAVE", chave).exec();
    std::optional<QString> r;
    if (q.next()) r = q.texto("NUMERO_TITULO");
    // Absent titles are cached as nullopt as well.
    titulos_.insert(chave, r);
    return r;
}

void LoteImportacao::buscarTitulos() {
    if (titulosPedidos_.isEmpty()) return;
    QList<QList<QVariant>> linhas;
    for (qint64 k : std::as_const(titulosPedidos_)) {
        linhas.append({QVariant(k)});
        // Every key is marked absent first, so a key the statement returns no row for reads as "no
        // title" and is not asked for again.
        titulos_.insert(k, std::nullopt);
    }
    titulosPedidos_.clear();
    const Dialeto& d = c_.dialeto();
    Consulta q(c_,
               "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO FROM NORVA_FIN.TITULO_RECEBER T"
               "\nWHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT V.CHAVE FROM " +
                   d.linhasDeJson(QStringLiteral("LOTE"), {QStringLiteral("I"), QStringLiteral("CHAVE")}) +
                   " V)");
    q.bind("LOTE", lotesEmJson(linhas)).exec();
    while (q.next()) {
        const QVariant numero = q.valor(1);
        // A title that exists but has a null NUMERO_TITULO is stored as an empty string, not as
        // nullopt.
        titulos_.insert(q.valor(0).toLongLong(), numero.isNull() ? QString() : numero.toString());
    }
}

QVariant LoteImportacao::contaLiquidacao(double conta, double titulo, double carteira) {
    const QString k = chaveNumeros({conta, titulo, carteira});
    if (const auto it = regras_.constFind(k); it != regras_.constEnd()) return *it;
    // A value that is not a safe integer cannot go into the JSON, so it is asked on its own even
    // during a collecting round.
    const bool emLote = inteiroSeguro(conta) && inteiroSeguro(titulo) && inteiroSeguro(carteira);
    if (coletando && emLote) {
        regrasPedidas_.append({conta, titulo, carteira});
        throw PendenteNoLote{};
    }
    Consulta q(c_, "SELECT CCR.SEQUENCIAL_CONTA_LIQUIDACAO FROM " +
                       c_.dialeto().tabelaDeRotina("NORVA_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO",
                                                   "CAST(:CONTA AS BIGINT), CAST(:TITULO AS BIGINT), "
                                                   "CAST(:CARTEIRA AS BIGINT)") +
                       " CCR");
    q.bind("CONTA", sqlNumero(conta)).bind("TITULO", sqlNumero(titulo)).bind("CARTEIRA", sqlNumero(carteira));
    q.exec();
    // The first row only, or a null QVariant when the routine returns nothing.
    const QVariant r = q.next() ? q.valor(0) : QVariant();
    regras_.insert(k, r);
    return r;
}

void LoteImportacao::buscarRegras() {
    if (regrasPedidas_.isEmpty()) return;
    // The request list is taken and emptied at once, so requests noted in the next round start a
    // fresh list.
    const QList<QList<QVariant>> linhas = std::exchange(regrasPedidas_, {});
    // Each rule is marked null first, so a request with no answer row reads as "no account".
    for (const auto& l : linhas) regras_.insert(chaveNumeros({l[0], l[1], l[2]}), QVariant());
    const Dialeto& d = c_.dialeto();
    // The lateral join calls the routine once for each JSON row; ON 1 = 1 keeps every row the
    // routine returns.
    Consulta q(c_, "SELECT V.I, CCR.SEQUENCIAL_CONTA_LIQUIDACAO FROM " +
                       d.linhasDeJson(QStringLiteral("LOTE"), {"I", "CONTA", "TITULO", "CARTEIRA"}) +
                       " V\nJOIN " + d.juncaoLateral() +
                       d.tabelaDeRotina("NORVA_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO",
                                        "V.CONTA, V.TITULO, V.CARTEIRA") +
                       " CCR ON 1 = 1");
    q.bind("LOTE", lotesEmJson(linhas)).exec();
    QSet<int> vistas;
    while (q.next()) {
        const int i = q.valor(0).toInt();
        if (i < 0 || i >= linhas.size() || vistas.contains(i)) continue; // the first row, as a single lookup
        vistas.insert(i);
        const auto& l = linhas[i];
        regras_.insert(chaveNumeros({l[0], l[1], l[2]}), q.valor(1));
    }
}

QString LoteImportacao::chaveDados(double titulo, double conta, double contaOriginal,
                                   const QVariant& carteira) const {
    return chaveNumeros({titulo, conta, contaOriginal, carteira});
}

std::optional<LinhaLida> LoteImportacao::dadosTitulo(double titulo, double conta, double contaOriginal,
                                                     const QVariant& carteira) {
    const QString k = chaveDados(titulo, conta, contaOriginal, carteira);
    if (const auto it = dados_.constFind(k); it != dados_.constEnd()) return *it;
    // carteira may be null; only the three numbers must be safe integers.
    const bool emLote =
        inteiroSeguro(titulo) && inteiroSeguro(conta) && inteiroSeguro(contaOriginal) && cabeNoLote(carteira);
    if (coletando && emLote) {
        dadosPedidos_.append({titulo, conta, contaOriginal, carteira});
        throw PendenteNoLote{};
    }
    // The single read is cached too, even when it returns nullopt.
    return *dados_.insert(k, lerDadosTitulo(c_, titulo, conta, contaOriginal, carteira));
}

void LoteImportacao::buscarDados() {
    if (dadosPedidos_.isEmpty()) return;
    const QList<QList<QVariant>> linhas = std::exchange(dadosPedidos_, {});
    for (const auto& l : linhas)
        dados_.insert(chaveDados(l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3]), {});
    Consulta q(c_, sqlDadosTitulo(c_.dialeto(), true));
    q.bind("LOTE", lotesEmJson(linhas)).exec();
    QSet<int> vistas;
    // Starting at column 1 leaves out I, so the rows have the same columns as a single lookup.
    const LeitorLinhas leitor(q, 1);
    while (q.next()) {
        const int i = q.valor(0).toInt();
        if (i < 0 || i >= linhas.size() || vistas.contains(i)) continue;
        vistas.insert(i);
        const auto& l = linhas[i];
        // The key is rebuilt from the noted values, so it matches the key that dadosTitulo built
        // for the same inputs.
        dados_.insert(chaveDados(l[0].toDouble(), l[1].toDouble(), l[2].toDouble(), l[3]), leitor.ler());
    }
}

std::optional<LinhaLida> LoteImportacao::primeiraLinha(const QString& sql,
                                                       const QList<QPair<QString, QVariant>>& valores) {
    // The key is the SQL plus name=type:value for each parameter, joined by the 0x1f character. A
    // null is marked with \x01, and the type name keeps values of different types with the same
    // text apart.
    QString k = sql;
    for (const auto& [nome, v] : valores) {
        k += QChar(0x1f) + nome + u'=';
        k += v.isNull() ? QStringLiteral("\x01") : QString::fromLatin1(v.typeName()) + u':' + v.toString();
    }
    if (const auto it = consultas_.constFind(k); it != consultas_.constEnd()) return *it;
    // An empty result is cached too, so a statement with no rows is not asked again in the group.
    return *consultas_.insert(k, lerPrimeiraLinha(c_, sql, valores));
}

std::optional<LinhaLida> lerPrimeiraLinha(Conexao& c, const QString& sql,
                                          const QList<QPair<QString, QVariant>>& valores) {
    Consulta q(c, sql);
    for (const auto& [nome, v] : valores) q.bind(nome, v);
    q.exec();
    // nullopt when the statement returns no row.
    if (!q.next()) return std::nullopt;
    return LeitorLinhas(q, 0).ler();
}

std::optional<LinhaLida> lerDadosTitulo(Conexao& c, double titulo, double conta, double contaOriginal,
                                        const QVariant& carteira) {
    // The four parameters of the single form; carteira is bound as given and may be null.
    return lerPrimeiraLinha(c, sqlDadosTitulo(c.dialeto(), false),
                            {{"TITULO", sqlNumero(titulo)},
                             {"CONTA", sqlNumero(conta)},
                             {"CONTA_ORIGINAL", sqlNumero(contaOriginal)},
                             {"CARTEIRA", carteira}});
}

InstrucaoRetornada LoteImportacao::instrucaoRetornada(qint64 ocorrencia, qint64 banco) {
    const QPair<qint64, qint64> k(ocorrencia, banco);
    if (const auto it = instrucoes_.constFind(k); it != instrucoes_.constEnd()) return *it;
    // Cached per (ocorrencia, banco) for the object's whole life, because novoLote does not clear
    // this hash.
    return *instrucoes_.insert(k, BuscaInstrucaoRetornada(c_, ocorrencia, banco));
}

int LoteImportacao::instrucaoLiquida(qint64 ocorrencia, qint64 banco) {
    const QPair<qint64, qint64> k(ocorrencia, banco);
    if (const auto it = liquidas_.constFind(k); it != liquidas_.constEnd()) return *it;
    return *liquidas_.insert(k, BuscaInstrucaoBancoLiquida(c_, ocorrencia, banco));
}

void LoteImportacao::reservarIds(int quantos) {
    // Replaces whatever keys were left over and starts from the first of the new ones.
    ids_ = ProximosSequenciais(c_, kSequenciaLinhas, quantos);
    proximo_ = 0;
}

std::optional<double> LoteImportacao::proximoId() {
    // nullopt once the reserved keys are used up; a further reservarIds is needed.
    if (proximo_ >= ids_.size()) return std::nullopt;
    return ids_[proximo_++];
}

} // namespace cobranca::retorno
