// A statement run for many rows: every row reaches the table with its own values (nulls, dates, amounts,
// texts) whatever the number of rows, an update reads its rows' values by key, and a connection keeps
// only a few statement texts however the batches vary. A batch's keys come from its sequence in order.
#include "apoio_processamento.h"

#include "session/comando_em_lote.h"
#include "session/erros.h"
#include "session/utilitarios.h"

#include <QSqlQuery>

using namespace cobranca;
using namespace teste_processamento;

namespace {

class ComandoEmLoteTeste : public teste::BancoTeste {};

QVariantList linhaDoMovimento(int i) {
    return {qlonglong(1000 + i),
            i % 7 == 0 ? Consulta::nulo(QMetaType::LongLong) : QVariant(qlonglong(i % 3)), double(i) + 0.25,
            QDate(2026, 1, 1).addDays(i),
            i % 5 == 0 ? Consulta::nulo(QMetaType::QString) : QVariant(QStringLiteral("DOC %1").arg(i))};
}

QStringList movimentos(Conexao& c) {
    Consulta q(c, "SELECT SEQUENCIAL_MOVIMENTO_BANCARIO, ORIGEM, CODIGO_HISTORICO, VALOR, DATA, DOCUMENTO"
                  " FROM NORVA_FIN.MOVIMENTO_BANCARIO ORDER BY SEQUENCIAL_MOVIMENTO_BANCARIO");
    q.exec();
    QStringList linhas;
    while (q.next())
        linhas << QStringLiteral("%1|%2|%3|%4|%5|%6")
                      .arg(q.valor(0).toLongLong())
                      .arg(q.valor(1).toString())
                      .arg(q.valor(2).isNull() ? QStringLiteral("-") : q.valor(2).toString())
                      .arg(q.valor(3).toDouble(), 0, 'f', 2)
                      .arg(paraData(q.valor(4)).toString(Qt::ISODate))
                      .arg(q.valor(5).isNull() ? QStringLiteral("-") : q.valor(5).toString());
    return linhas;
}

TEST_P(ComandoEmLoteTeste, CadaLinhaComSeusValoresEmPoucosTextos) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    auto inserir = [&](int de, int ate) {
        ComandoEmLote q(c,
                        "INSERT INTO NORVA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO,"
                        " ORIGEM, CODIGO_HISTORICO, VALOR, DATA, DOCUMENTO) VALUES {LINHAS}",
                        "(:ID, 'R', :HISTORICO, :VALOR, :DATA, :DOCUMENTO)");
        for (int i = de; i < ate; ++i) q.adicionar(linhaDoMovimento(i));
        q.executar();
        EXPECT_EQ(q.linhas(), 0);
    };
    c.iniciarTransacao();
    // 300 rows: 128 + 128 + 32 + 8 + 4; then 127: 64 + 32 + 16 + 8 + 4 + 2 + 1.
    inserir(0, 300);
    inserir(300, 427);
    // Every size up to the largest has its text now: 255 rows prepare nothing new.
    const int preparacoes = c.preparacoes();
    inserir(427, 682);
    const int de = 682;
    EXPECT_EQ(c.preparacoes(), preparacoes) << "um tamanho de lote novo preparou outro texto";

    QStringList esperadas;
    for (int i = 0; i < de; ++i) {
        const QVariantList v = linhaDoMovimento(i);
        esperadas << QStringLiteral("%1|R|%2|%3|%4|%5")
                         .arg(1000 + i)
                         .arg(v[1].isNull() ? QStringLiteral("-") : QString::number(i % 3))
                         .arg(double(i) + 0.25, 0, 'f', 2)
                         .arg(QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate))
                         .arg(v[4].isNull() ? QStringLiteral("-") : v[4].toString());
    }
    EXPECT_EQ(movimentos(c), esperadas);

    // An update takes each key's own value; the keys it does not name stay as they were.
    ComandoEmLote q(
        c,
        "WITH V (ID, DOCUMENTO) AS (VALUES {LINHAS}) UPDATE NORVA_FIN.MOVIMENTO_BANCARIO AS M"
        " SET DOCUMENTO = V.DOCUMENTO, ORIGEM = :ORIGEM FROM V WHERE M.SEQUENCIAL_MOVIMENTO_BANCARIO = V.ID",
        "(" + c.dialeto().tipado(":ID", "INTEGER") + ", " + c.dialeto().tipado(":DOCUMENTO", "VARCHAR") +
            ")");
    q.bind("ORIGEM", "X");
    for (int i = 0; i < de; i += 2) q.adicionar({qlonglong(1000 + i), QStringLiteral("NOVO %1").arg(i)});
    q.executar();
    const QStringList depois = movimentos(c);
    ASSERT_EQ(depois.size(), de);
    for (int i = 0; i < de; ++i) {
        SCOPED_TRACE(i);
        if (i % 2 == 0)
            EXPECT_TRUE(depois[i].startsWith(QStringLiteral("%1|X|").arg(1000 + i)) &&
                        depois[i].endsWith(QStringLiteral("|NOVO %1").arg(i)))
                << depois[i].toStdString();
        else
            EXPECT_EQ(depois[i], esperadas[i]);
    }
    c.rollback();
}

// The marks are bound by position: a name a row uses twice takes its one value at both places, a value
// of the statement itself goes wherever it stands, and one never given is refused before anything runs.
TEST_P(ComandoEmLoteTeste, MarcaRepetidaEValorDoMolde) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    c.iniciarTransacao();
    const Dialeto& d = c.dialeto();
    ComandoEmLote q(c,
                    "INSERT INTO NORVA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, ORIGEM,"
                    " CODIGO_HISTORICO, VALOR, DATA, DOCUMENTO)"
                    " SELECT column1, :ORIGEM, column2, column3, column4, column5 FROM (VALUES {LINHAS}) V",
                    "(" + d.tipado(":ID", "INTEGER") + ", " + d.tipado(":ID", "INTEGER") + ", " +
                        d.tipado(":VALOR", "NUMERIC") + ", " + d.tipado(":DATA", "DATE") + ", " +
                        d.tipado(":DOCUMENTO", "VARCHAR") + ")");
    for (int i = 0; i < 3; ++i)
        q.adicionar({qlonglong(2000 + i), 1.5, QDate(2026, 1, 2), QStringLiteral("D%1").arg(i)});
    try {
        q.executar();
        ADD_FAILURE() << "um valor do molde sem bind foi aceito";
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), "Parâmetro :ORIGEM sem valor na instrução.");
    }
    EXPECT_TRUE(movimentos(c).isEmpty());
    q.bind("ORIGEM", "M").executar();
    EXPECT_EQ(movimentos(c), (QStringList{"2000|M|2000|1.50|2026-01-02|D0", "2001|M|2001|1.50|2026-01-02|D1",
                                          "2002|M|2002|1.50|2026-01-02|D2"}));
    c.rollback();
}

// SQLite runs the driver's statement itself: every kind of value reaches the table with the storage class
// and bytes the driver's own binding gives it, nulls of any kind and the empty text told apart.
TEST_P(ComandoEmLoteTeste, ValoresComoODriverOsGrava) {
    if (motor() != Motor::SQLite) GTEST_SKIP() << "só o SQLite tem o caminho próprio";
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    {
        QSqlQuery ddl(c.db());
        ASSERT_TRUE(ddl.exec("CREATE TEMP TABLE VALORES_TESTE (K INTEGER, V)"));
    }
    const QList<QVariant> valores = {
        QVariant(),
        Consulta::nulo(QMetaType::LongLong),
        QVariant(QString()),
        QVariant(QStringLiteral("")),
        QVariant(QStringLiteral("ação 'x'")),
        QVariant(7),
        QVariant(true),
        QVariant(qlonglong(9007199254740993LL)),
        QVariant(2.5),
        QVariant(100.0),
        QVariant(QDate(2026, 12, 15)),
        QVariant(QDateTime(QDate(2026, 12, 15), QTime(8, 30, 5))),
        QVariant(QByteArray("a\0b", 3)),
        QVariant(QByteArray()),
    };
    const qlonglong n = valores.size();
    for (qlonglong k = 0; k < n; ++k) {
        Consulta q(c, "INSERT INTO VALORES_TESTE (K, V) VALUES (:K, :V)");
        q.bind("K", k).bind("V", valores[k]).exec();
    }
    ComandoEmLote lote(c, "INSERT INTO VALORES_TESTE (K, V) VALUES {LINHAS}", "(:K, :V)");
    for (qlonglong k = 0; k < n; ++k) lote.adicionar({k + n, valores[k]});
    lote.executar();
    Consulta q(c, "SELECT K, typeof(V) || ':' || quote(V) FROM VALORES_TESTE ORDER BY K");
    q.exec();
    QStringList lidos;
    while (q.next()) lidos << q.valor(1).toString();
    ASSERT_EQ(lidos.size(), 2 * n);
    // The empty text and a blob are stored as such, not as null.
    EXPECT_EQ(lidos[3], "text:''");
    EXPECT_EQ(lidos[12], "blob:X'610062'");
    for (qlonglong k = 0; k < n; ++k) EXPECT_EQ(lidos[n + k], lidos[k]) << "valor " << k;
}

TEST_P(ComandoEmLoteTeste, ChavesDoLoteEmOrdemDaSequencia) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    c.iniciarTransacao();
    const qint64 antes = qint64(ProximoSequencial(c, "NORVA_FIN.SQ_LOG_RETORNO_ITEM"));
    const QList<double> lote = ProximosSequenciais(c, "NORVA_FIN.SQ_LOG_RETORNO_ITEM", 5);
    EXPECT_EQ(lote, (QList<double>{double(antes + 1), double(antes + 2), double(antes + 3), double(antes + 4),
                                   double(antes + 5)}));
    EXPECT_EQ(ProximosSequenciais(c, "NORVA_FIN.SQ_LOG_RETORNO_ITEM", 1), QList<double>{double(antes + 6)});
    EXPECT_TRUE(ProximosSequenciais(c, "NORVA_FIN.SQ_LOG_RETORNO_ITEM", 0).isEmpty());
    EXPECT_EQ(qint64(ProximoSequencial(c, "NORVA_FIN.SQ_LOG_RETORNO_ITEM")), antes + 7);
    c.rollback();
}

INSTANCIAR_MOTORES(ComandoEmLoteTeste);

} // namespace
