// The session utility routines on every engine's installation.
#include "support/banco_teste.h"

#include "session/consulta.h"
#include "session/erros.h"
#include "session/utilitarios.h"

using namespace cobranca;

namespace {

// Same pattern as the routines fixture, with a smaller installation of 10 generated titles.
class Utilitarios : public teste::BancoTeste {
protected:
    void SetUp() override {
        inst = teste::criarInstalacao(motor(), {.gerar = true, .titulos = 10});
        con = teste::conectar(inst);
    }
    // Counts the CLAUSULA_IN rows under a key. It returns -1 only when the count query returns no
    // row, which keeps that case apart from a real zero.
    int linhasClausula(int chave) {
        Consulta q(*con, "SELECT COUNT(*) FROM NORVA.CLAUSULA_IN WHERE CHAVE = :c");
        q.bind("c", chave).exec();
        return q.next() ? q.valor(0).toInt() : -1;
    }
    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
};

// Arguments are table, result column, key column, key and an optional extra condition. The extra
// condition must also hold for a value to come back. A missing row, or one the condition excludes,
// gives null.
TEST_P(Utilitarios, BuscaValor) {
    EXPECT_EQ(BuscaValor(*con, "NORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", 237).toString(),
              "Banco Bradesco S.A.");
    EXPECT_EQ(
        BuscaValor(*con, "NORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", 237, "PREFIXO_RETORNO = 'CB'").toString(),
        "Banco Bradesco S.A.");
    EXPECT_TRUE(
        BuscaValor(*con, "NORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", 237, "PREFIXO_RETORNO = 'XX'").isNull());
    EXPECT_TRUE(BuscaValor(*con, "NORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", 9999).isNull());
    // A null column of an existing row is null, not an empty text.
    EXPECT_TRUE(BuscaValor(*con, "NORVA_FIN.PARAMETROS", "DIRETORIO_RETORNO", "CODIGO_EMPRESA", 1).isNull());
}

TEST_P(Utilitarios, LeConfiguracao) {
    EXPECT_EQ(LeConfiguracao(*con, "ativa_log_auditoria").toInt(), 1);
    EXPECT_EQ(LeConfiguracao(*con, "CALCULO_MORA").toString(), "METODO_C");
}

TEST_P(Utilitarios, ProximoSequencial) {
    // The demo used the first 10 title keys.
    EXPECT_EQ(ProximoSequencial(*con, "NORVA_FIN.SQ_TITULO_RECEBER"), 11.0);
    // The name is trimmed, so surrounding spaces are accepted. The error message names the trimmed
    // sequence.
    EXPECT_EQ(ProximoSequencial(*con, "  NORVA_FIN.SQ_TITULO_RECEBER  "), 12.0);
    try {
        ProximoSequencial(*con, "  NORVA_FIN.SQ_NAO_EXISTE ");
        FAIL();
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), "Sequence NORVA_FIN.SQ_NAO_EXISTE não existe!");
    }
    // The connection is still usable after the failure.
    EXPECT_EQ(ProximoSequencial(*con, "NORVA_FIN.SQ_RETORNO"), 1.0);
}

// InsereClausulaIn stores each value in the column for its type: numbers (int or double) in
// NUMERO, dates in DATA, text in CARACTER. The count per column confirms this for key 7.
TEST_P(Utilitarios, ClausulaIn) {
    InsereClausulaIn(*con, 7, 15);
    InsereClausulaIn(*con, 7, 2.5);
    InsereClausulaIn(*con, 7, QDate(2026, 12, 15));
    InsereClausulaIn(*con, 7, QStringLiteral("Ação"));
    InsereClausulaIn(*con, 8, 1);
    EXPECT_EQ(linhasClausula(7), 4);
    {
        Consulta q(*con, "SELECT NUMERO, DATA, CARACTER FROM NORVA.CLAUSULA_IN WHERE CHAVE = 7 ORDER BY "
                         "NUMERO, DATA, CARACTER");
        q.exec();
        int numeros = 0, datas = 0, textos = 0;
        while (q.next()) {
            numeros += !q.valor(0).isNull();
            datas += !q.valor(1).isNull();
            textos += !q.valor(2).isNull();
        }
        EXPECT_EQ(numeros, 2);
        EXPECT_EQ(datas, 1);
        EXPECT_EQ(textos, 1);
    }
    // Membership through a sub-select, as processing uses it.
    Consulta q(*con, "SELECT COUNT(*) FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN"
                     " (SELECT NUMERO FROM NORVA.CLAUSULA_IN WHERE CHAVE = 8)");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valor(0).toInt(), 1);

    try {
        InsereClausulaIn(*con, 7, true);
        FAIL();
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(), "Tipo de dado inválido!");
    }
    // A bool and a null value are both refused with Erro, and neither adds a row, so key 7 still
    // has 4 rows.
    EXPECT_THROW(InsereClausulaIn(*con, 7, QVariant()), Erro);
    EXPECT_EQ(linhasClausula(7), 4);

    // Removes only key 7's rows; key 8 keeps its single row.
    LimpaClausulaIn(*con, 7);
    EXPECT_EQ(linhasClausula(7), 0);
    EXPECT_EQ(linhasClausula(8), 1);
}

TEST_P(Utilitarios, EmpresaEHoraDoServidor) {
    EXPECT_EQ(EmpresaAtual(*con), 1);
    const QDateTime agora = DataHoraServidor(*con);
    EXPECT_TRUE(agora.isValid());
    // The server time only needs to be within three hours of the local clock, which leaves room
    // for a time-zone offset.
    EXPECT_LT(qAbs(agora.secsTo(QDateTime::currentDateTime())), 3 * 3600);
    // Once the connection is closed, both utilities throw Erro instead of returning a value.
    con->close();
    EXPECT_THROW(EmpresaAtual(*con), Erro);
    EXPECT_THROW(DataHoraServidor(*con), Erro);
}

INSTANCIAR_MOTORES(Utilitarios);

} // namespace
