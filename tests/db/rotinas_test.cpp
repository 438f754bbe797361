// Host routines of the installation on every engine: session company and rights, open value and the
// settlement triggers, the account rules table function, the instruction mapping and SO_NUMERO.
#include "support/banco_teste.h"

#include "session/consulta.h"
#include "session/erros.h"
#include "session/utilitarios.h"

#include <QSqlRecord>

using namespace cobranca;

namespace {

// Each test runs once per engine through INSTANCIAR_MOTORES. SetUp builds a fresh installation
// with generated demo data of 60 titles and then connects to it. The order matters because
// conectar needs the installation it is given.
class Rotinas : public teste::BancoTeste {
protected:
    void SetUp() override {
        inst = teste::criarInstalacao(motor(), {.gerar = true, .titulos = 60});
        con = teste::conectar(inst);
    }
    // Converts a routine's qualified name into the way the connection's dialect spells it. This
    // lets one SQL string call the same host routine on every engine, and every routine call in
    // these tests goes through it.
    QString r(const char* nome) const { return con->dialeto().rotina(nome); }
    // Runs the statement with its named binds and returns the first column of the first row. It
    // returns a null QVariant when there is no row, so a missing row and a null column read the
    // same here.
    QVariant valor(const QString& sql, const QVariantMap& binds = {}) {
        Consulta q(*con, sql);
        for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bind(it.key(), it.value());
        q.exec();
        return q.next() ? q.valor(0) : QVariant();
    }
    // Runs a statement only for its effect. Failures come back as exceptions from exec, and the
    // settled-title test below relies on this to expect ErroBanco.
    void executar(const QString& sql, const QVariantMap& binds = {}) {
        Consulta q(*con, sql);
        for (auto it = binds.cbegin(); it != binds.cend(); ++it) q.bind(it.key(), it.value());
        q.exec();
    }
    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
};

// The company belongs to the session. The second connection opens on company 2, and setting 12 on
// the first connection leaves the second one at 2. The bind is the double 12.0, yet EmpresaAtual
// reads back the integer 12.
TEST_P(Rotinas, EmpresaEhDaSessao) {
    auto outra = teste::conectar(inst, 2);
    EXPECT_EQ(EmpresaAtual(*con), 1);
    EXPECT_EQ(EmpresaAtual(*outra), 2);
    executar("SELECT " + r("NORVA.PKG_NORVA.SET_EMPRESA") + "(:e)", {{"e", 12.0}});
    EXPECT_EQ(EmpresaAtual(*con), 12);
    EXPECT_EQ(EmpresaAtual(*outra), 2);
}

// With no DIREITO_USUARIO row for the session user, each right getter returns null, and only the
// COALESCE column turns that into 0. The same sql string is run again once a row exists.
TEST_P(Rotinas, DireitosSemLinhaSaoNulosELidosComoZero) {
    const QString sql = "SELECT " + r("NORVA.PKG_NORVA.get_NO_INSERT") + "() AS I, " +
                        r("NORVA.PKG_NORVA.get_NO_UPDATE") + "() AS U, " +
                        r("NORVA.PKG_NORVA.get_NO_DELETE") + "() AS D, COALESCE(" +
                        r("NORVA.PKG_NORVA.get_NO_DELETE") + "(), 0) AS DZ";
    {
        Consulta q(*con, sql);
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(q.valor("I").isNull());
        EXPECT_TRUE(q.valor("D").isNull());
        EXPECT_EQ(q.valor("DZ").toInt(), 0);
    }
    // GET_USUARIO returns the login in upper case, and the rights row is keyed by that form, so
    // the insert uses the returned value.
    const QString usuario = valor("SELECT " + r("NORVA.PKG_NORVA.GET_USUARIO") + "()").toString();
    EXPECT_EQ(usuario, inst.usuario.toUpper());
    executar("INSERT INTO NORVA.DIREITO_USUARIO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES (:u, 1, "
             "NULL, 2)",
             {{"u", usuario}});
    // With the row in place, each getter returns its stored value, and the NULL stored for
    // NO_UPDATE still comes back as null rather than 0.
    Consulta q(*con, sql);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valor("I").toInt(), 1);
    EXPECT_TRUE(q.valor("U").isNull());
    EXPECT_EQ(q.valor("D").toInt(), 2);
    // The numeric id recorded on instruction rows.
    EXPECT_EQ(valor("SELECT " + r("NORVA.PKG_NORVA.GET_ID_USUARIO") + "()").toInt(), 1);
}

TEST_P(Rotinas, ValorAbertoDescontaRecebimentosEBaixaOTitulo) {
    // VALOR_ABERTO takes the title's value minus its receipts. For an unknown title key it returns
    // null, not zero.
    const QString aberto = "SELECT " + r("NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO") + "(:t)";
    const double v1 =
        valor("SELECT VALOR FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1").toDouble();
    EXPECT_DOUBLE_EQ(valor(aberto, {{"t", 1}}).toDouble(), v1);
    EXPECT_TRUE(valor(aberto, {{"t", 999999}}).isNull());
    // Demo title 9 is settled, title 4 half paid.
    EXPECT_DOUBLE_EQ(valor(aberto, {{"t", 9}}).toDouble(), 0.0);
    EXPECT_FALSE(valor("SELECT DATA_BAIXA FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 9")
                     .isNull());
    const double v4 =
        valor("SELECT VALOR FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 4").toDouble();
    // Half of title 4 is paid, rounded to cents. For a value of 100.01, qRound(5000.5) gives 5001,
    // so 50.01 is paid and 50.00 is open. The 0.001 tolerance absorbs floating-point error.
    EXPECT_NEAR(valor(aberto, {{"t", 4}}).toDouble(), v4 - qRound(v4 * 50) / 100.0, 0.001);

    // A receipt that covers the rest settles the title on the receipt's date; removing it reopens it.
    const QString insere =
        "INSERT INTO NORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER,"
        " CODIGO_TIPO_BAIXA, DATA, VALOR_BRUTO, VALOR_LIQUIDO) VALUES (:id, 1, 1, :data, :v, :v)";
    // The first receipt leaves 10 open, so DATA_BAIXA must stay null. The second receipt of 10
    // covers the rest, and DATA_BAIXA takes that second receipt's date, not the first one's.
    executar(insere, {{"id", 9001}, {"data", QDate(2026, 12, 20)}, {"v", v1 - 10}});
    EXPECT_NEAR(valor(aberto, {{"t", 1}}).toDouble(), 10.0, 0.001);
    EXPECT_TRUE(valor("SELECT DATA_BAIXA FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1")
                    .isNull());
    executar(insere, {{"id", 9002}, {"data", QDate(2026, 12, 21)}, {"v", 10.0}});
    EXPECT_EQ(paraData(valor(
                  "SELECT DATA_BAIXA FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1")),
              QDate(2026, 12, 21));
    // A settled title refuses changes to its bank data; its expenses may still be written.
    EXPECT_THROW(executar("UPDATE NORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '999' WHERE "
                          "SEQUENCIAL_TITULO_RECEBER = 1"),
                 ErroBanco);
    EXPECT_NO_THROW(
        executar("UPDATE NORVA_FIN.TITULO_RECEBER SET DESPESAS = 2.5 WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    // Deleting the receipt that closed the title clears DATA_BAIXA again. Receipt 9001 stays, so
    // 10 is open once more.
    executar("DELETE FROM NORVA_FIN.RECEBIMENTO_TITULO WHERE ID_RECEBIMENTO_TITULO = 9002");
    EXPECT_TRUE(valor("SELECT DATA_BAIXA FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1")
                    .isNull());
}

TEST_P(Rotinas, RegrasDaContaComoFuncaoDeTabela) {
    // PPL_CONTA_CORRENTE_RETORNO is used as a table function in FROM with the alias CCR.
    const QString ppl = r("NORVA_FIN.PKG_CONTA_CORRENTE.PPL_CONTA_CORRENTE_RETORNO");
    // Binds (account, title, carteira) and asserts exactly one row comes back. It returns that
    // row's columns in order: liquidation account, history code, settlement kind, carteira.
    auto linha = [&](const QVariant& conta, const QVariant& titulo, const QVariant& carteira) {
        Consulta q(
            *con,
            "SELECT CCR.SEQUENCIAL_CONTA_LIQUIDACAO, CCR.CODIGO_HISTORICO_BANCARIO, CCR.CODIGO_TIPO_BAIXA,"
            " CCR.CODIGO_CARTEIRA FROM " +
                ppl + "(:conta, :titulo, :carteira) CCR");
        q.bind("conta", conta).bind("titulo", titulo).bind("carteira", carteira).exec();
        QVariantList colunas;
        int linhas = 0;
        while (q.next()) {
            ++linhas;
            for (int i = 0; i < 4; ++i) colunas << q.valor(i);
        }
        EXPECT_EQ(linhas, 1);
        return colunas;
    };
    // Bradesco's carteira 9 rule: the movement account settles.
    QVariantList v = linha(1, 1, 9);
    EXPECT_EQ(v[0].toInt(), 8);
    EXPECT_EQ(v[1].toInt(), 1);
    EXPECT_EQ(v[2].toInt(), 1);
    // No rule for that carteira: one row of nulls, the carteira from the title's charging kind.
    v = linha(1, 1, 5);
    EXPECT_TRUE(v[0].isNull());
    EXPECT_TRUE(v[2].isNull());
    EXPECT_EQ(v[3].toInt(), 1);
    // A rule without carteira applies to any; an unknown account still gives its one row.
    EXPECT_EQ(linha(7, QVariant(), 3)[1].toInt(), 3);
    EXPECT_TRUE(linha(999, 0, 0)[0].isNull());

    // Joined to a title, with the title's columns as arguments, on both engines.
    Consulta q(*con, "SELECT T.SEQUENCIAL_CONTA_CORRENTE, CCR.SEQUENCIAL_CONTA_LIQUIDACAO FROM "
                     "NORVA_FIN.TITULO_RECEBER T, " +
                         ppl +
                         "(T.SEQUENCIAL_CONTA_CORRENTE, T.SEQUENCIAL_TITULO_RECEBER, :carteira) CCR"
                         " WHERE T.SEQUENCIAL_CONTA_CORRENTE IN (1, 2) ORDER BY T.SEQUENCIAL_TITULO_RECEBER");
    q.bind("carteira", 9).exec();
    int titulos = 0;
    while (q.next()) {
        ++titulos;
        // Account 1 has a rule for carteira 9; account 2 has none.
        if (q.valor(0).toInt() == 1)
            EXPECT_EQ(q.valor(1).toInt(), 8);
        else
            EXPECT_TRUE(q.valor(1).isNull());
    }
    EXPECT_GT(titulos, 4);
}

TEST_P(Rotinas, TrocaInstrucaoCobranca) {
    // Maps (bank, occurrence, mode). RET translates a bank's return occurrence into the internal
    // code, REM translates an internal code into the bank's remittance code, and an unmapped pair
    // yields null.
    const QString troca =
        "SELECT " + r("NORVA_FIN.PKG_INSTRUCAO_COBRANCA.Troca_Instrucao_Cobranca") + "(:b, :o, :m)";
    struct {
        int banco, ocorrencia;
        const char* modo;
        QVariant esperado;
    } casos[] = {
        {237, 6, "RET", 52},  // settlement, not the remittance's due-date change of the same code
        {237, 2, "RET", 50},  // entry confirmed
        {1, 5, "RET", 52},    // Banco do Brasil's own settlement code
        {341, 5, "RET", {}},  // not mapped for that bank
        {237, 99, "RET", {}}, // unknown occurrence
        {237, 6, "REM", 6},   // internal due-date change to the bank's movement code
    };
    for (const auto& c : casos) {
        // Tags each failure with bank/occurrence/mode so the failing case can be identified.
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.banco).arg(c.ocorrencia).arg(c.modo).toStdString());
        const QVariant v = valor(troca, {{"b", c.banco}, {"o", c.ocorrencia}, {"m", c.modo}});
        // Cases expecting null are checked with isNull, because toInt on a null value would give 0
        // and could pass by accident.
        if (c.esperado.isNull())
            EXPECT_TRUE(v.isNull());
        else
            EXPECT_EQ(v.toInt(), c.esperado.toInt());
    }
}

TEST_P(Rotinas, SoNumero) {
    // SO_NUMERO keeps only the digits and keeps leading zeros. A typed null string goes in as a
    // text null and comes out null.
    EXPECT_EQ(valor("SELECT " + r("NORVA.SO_NUMERO") + "(:t)", {{"t", "0001234-5/ab"}}).toString(),
              "00012345");
    EXPECT_TRUE(
        valor("SELECT " + r("NORVA.SO_NUMERO") + "(:t)", {{"t", QVariant(QMetaType(QMetaType::QString))}})
            .isNull());
    // somenteNumeros builds the same digit filter as an SQL expression around the literal it is
    // given.
    EXPECT_EQ(valor("SELECT " + con->dialeto().somenteNumeros("'A1B2'")).toString(), "12");
}

// A wrong role password makes conectar throw ErroBanco. The message must name NORVA_USER and must
// not echo the password that was tried.
TEST_P(Rotinas, SenhaDoPapelErradaImpedeASessao) {
    teste::Instalacao errada = inst;
    errada.senhaPapel = "OUTRASENHA123";
    try {
        teste::conectar(errada);
        FAIL() << "a sessão abriu com a senha errada do papel";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.mensagem().contains("NORVA_USER")) << e.what();
        EXPECT_FALSE(e.mensagem().contains("OUTRASENHA123"));
    }
    // Puts back the installation's own role password through configurarSenhaPapel before the test
    // ends.
    teste::configurarSenhaPapel(inst.senhaPapel);
}

TEST_P(Rotinas, SenhaDoUsuarioErradaNaoEntra) {
    // Only SQLite checks the application's own user and password. Both a wrong password and an
    // unknown user must throw.
    if (motor() != Motor::SQLite) GTEST_SKIP() << "PostgreSQL autentica seus próprios usuários";
    teste::Instalacao errada = inst;
    errada.senha = "errada-errada";
    EXPECT_THROW(teste::conectar(errada), ErroBanco);
    errada = inst;
    errada.usuario = "OUTRO";
    EXPECT_THROW(teste::conectar(errada), ErroBanco);
}

// Instantiates every TEST_P of the fixture once for each engine.
INSTANCIAR_MOTORES(Rotinas);

} // namespace
