// What the return windows, the import and processing ask of the register, without any window, on both
// engines.
#include "fixture_retorno.h"
#include "retorno/cadastro_retorno.h"
#include "retorno/instrucao_banco.h"
#include "session/consulta.h"

#include <gtest/gtest.h>

using namespace cobranca;
using namespace cobranca::retorno;
using namespace teste_retorno;

namespace {

// Fixture that adds LOG_RETORNO rows and extra accounts to the data the base fixture provides.
// INSTANCIAR_MOTORES runs each case on both engines.
class CadastroRetorno : public FixtureRetorno {
protected:
    // Adds one return-log row. processado may be 0, 1 or null (QVariant()), and the tests below
    // check how each reads.
    void log(int id, int retorno, const QVariant& processado) {
        inserir("NORVA_FIN.LOG_RETORNO",
                {{"ID_LOG_RETORNO", id}, {"SEQUENCIAL_RETORNO", retorno}, {"PROCESSADO", processado}});
    }
    // Another account with ContaBradesco's number.
    void conta(int seq, int agencia, int empresa, const char* tipo, const char* ativa = "S") {
        inserir("NORVA_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", seq},
                                             {"SEQUENCIAL_AGENCIA", agencia},
                                             {"CODIGO_EMPRESA", empresa},
                                             {"NUMERO_CONTA", "0012345"},
                                             {"DIGITO", "7"},
                                             {"NOME", QStringLiteral("CONTA %1").arg(seq)},
                                             {"ATIVA", ativa},
                                             {"TIPO_REMESSA", tipo}});
    }
};

TEST_P(CadastroRetorno, ProcessadoPeloLogDoRetorno) {
    EXPECT_FALSE(RetornoProcessado(*con, 1)); // no log
    log(1, 1, 0);
    log(2, 1, QVariant());
    // A 0 entry and a null entry both leave return 1 unprocessed.
    EXPECT_FALSE(RetornoProcessado(*con, 1));
    log(3, 1, 1);
    log(4, 2, 0);
    EXPECT_TRUE(RetornoProcessado(*con, 1)); // any entry of the return that says so
    // Return 2 has only a 0 entry and return 0 has no entry, so neither counts as processed.
    EXPECT_FALSE(RetornoProcessado(*con, 2));
    EXPECT_FALSE(RetornoProcessado(*con, 0));
}

TEST_P(CadastroRetorno, TipoRemessaPelaChaveOuPeloNumero) {
    conta(90, 10, 2, "PA "); // lower key, another company
    conta(150, 20, 1, "PM"); // same company, another bank
    // With key 0, the lowest matching key wins. For any company and bank that is 90, whose "PA "
    // is trimmed to "PA". Company 1 finds ContaBradesco before 150, and bank 1 narrows company 1
    // to 150. Company 2 at bank 237 gives 90. Company 3 has no account and gives an empty type.
    struct Caso {
        qint64 chave;
        int empresa, banco;
        const char* tipo;
    } casos[] = {
        {ContaBradesco, 2, 1, "SM"}, // the key wins
        {999, 0, 0, ""},             // a key without account
        {0, 0, 0, "PA"},             // any company and bank: the lowest key, trimmed
        {0, 1, 0, "SM"},
        {0, 1, 1, "PM"},
        {0, 2, 237, "PA"},
        {0, 3, 0, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(BuscaTipoRemessaConta(*con, c.chave, "0012345", c.empresa, c.banco), QString(c.tipo))
            << c.chave << " " << c.empresa << " " << c.banco;
    // Accounts come back ordered by key. Filtering by company 1 and bank 237 leaves ContaBradesco
    // alone, and an unknown number gives an empty list.
    EXPECT_EQ(ContasPorNumero(*con, "0012345", 0, 0), (QList<qint64>{90, ContaBradesco, 150}));
    EXPECT_EQ(ContasPorNumero(*con, "0012345", 1, 237), QList<qint64>{ContaBradesco});
    EXPECT_TRUE(ContasPorNumero(*con, "7777777", 0, 0).isEmpty());
    // Looking up by key alone also trims the type. Key 0 finds nothing and gives an empty string.
    EXPECT_EQ(TipoRemessaConta(*con, 90), "PA");
    EXPECT_EQ(TipoRemessaConta(*con, 0), "");
}

// QTDE counts the active accounts with this number held by the company or its branches.
TEST_P(CadastroRetorno, ContaAtivaDaEmpresaOuDasFiliais) {
    auto achada = qryContaCorrente(*con, 237, 1, "0012345", 0);
    ASSERT_TRUE(achada);
    EXPECT_EQ(achada->SEQUENCIAL_CONTA_CORRENTE, ContaBradesco);
    EXPECT_EQ(achada->NOME, "CONTA 100");
    EXPECT_EQ(achada->LAYOUT_RETORNO, 1);
    EXPECT_EQ(achada->QTDE, 1);

    conta(90, 10, 2, "SM");      // company 2 is not a branch of 1
    conta(91, 10, 3, "SM");      // company 3 is
    conta(92, 10, 1, "SM", "N"); // inactive
    inserir("NORVA_FIS.FILIAL", {{"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_FILIAL", 3}});
    achada = qryContaCorrente(*con, 237, 1, "0012345", 0);
    ASSERT_TRUE(achada);
    // 2 = ContaBradesco plus 91. Account 90's company 2 is not listed as a branch, and account 92
    // is inactive.
    EXPECT_EQ(achada->QTDE, 2);
    executar(
        "UPDATE NORVA_FIN.CONTA_CORRENTE SET LAYOUT_RETORNO = NULL WHERE SEQUENCIAL_CONTA_CORRENTE = 91");
    // Passing key 91 narrows the search to that account, so QTDE drops to 1. The null
    // LAYOUT_RETORNO reads back as empty.
    achada = qryContaCorrente(*con, 237, 1, "0012345", 91);
    ASSERT_TRUE(achada);
    EXPECT_EQ(achada->SEQUENCIAL_CONTA_CORRENTE, 91);
    EXPECT_EQ(achada->QTDE, 1);
    EXPECT_FALSE(achada->LAYOUT_RETORNO);
    // Account 90 belongs to company 2, which is not a branch of company 1, so nothing is found.
    // Bank 1 has no account with this number.
    EXPECT_FALSE(qryContaCorrente(*con, 237, 1, "0012345", 90));
    EXPECT_FALSE(qryContaCorrente(*con, 1, 1, "0012345", 0));
}

TEST_P(CadastroRetorno, ContaETituloDaLinha) {
    const auto c = BuscaContaDaLinha(*con, ContaBrasil);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->NUMERO_CONTA, "00011113");
    EXPECT_EQ(c->DIGITO, "X");
    EXPECT_EQ(c->CODIGO_AGENCIA, "3344");
    EXPECT_EQ(c->DIGITO_AGENCIA, "8");
    // An unknown key gives no account.
    EXPECT_FALSE(BuscaContaDaLinha(*con, 999));

    EXPECT_EQ(DataBaixaTitulo(*con, TituloBaixado), QDate(2024, 3, 1));
    // A title without a settlement date, an unknown key and key 0 all give an invalid QDate.
    EXPECT_FALSE(DataBaixaTitulo(*con, TituloSimples).isValid());
    EXPECT_FALSE(DataBaixaTitulo(*con, 424242).isValid());
    EXPECT_FALSE(DataBaixaTitulo(*con, 0).isValid());
}

TEST_P(CadastroRetorno, PesquisasDaLinhaSaoDoBanco) {
    // The searches run as given; only the bank's accounts and titles come back.
    auto chaves = [&](const QString& sql, const char* coluna) {
        QList<qint64> r;
        Consulta q(*con, sql);
        q.exec();
        while (q.next()) r << qint64(q.numero(coluna));
        return r;
    };
    // The SQL is run exactly as built. "Chave Conta Corrente" and "ID" are the column names each
    // query returns.
    EXPECT_EQ(chaves(sqlPesquisaContas(1), "Chave Conta Corrente"), QList<qint64>{ContaBrasil});
    EXPECT_EQ(chaves(sqlPesquisaContasDaEmpresa(1, 1), "ID"), QList<qint64>{ContaBrasil});
    // Company 2 has no account at bank 1, so the search returns no rows.
    EXPECT_TRUE(chaves(sqlPesquisaContasDaEmpresa(1, 2), "ID").isEmpty());
}

TEST_P(CadastroRetorno, InstrucaoRetornadaComDescricaoEComplemento) {
    // TIPO_COMPLEMENTO is set before the lookup so it can be read back with instruction 21.
    executar("UPDATE NORVA_FIN.INSTRUCAO_COBRANCA SET TIPO_COMPLEMENTO = 'D' WHERE CODIGO_INSTRUCAO_COBRANCA "
             "= 21");
    const InstrucaoRetornada liquidacao = BuscaInstrucaoRetornada(*con, 6, 237);
    EXPECT_EQ(liquidacao.codigo, 21);
    EXPECT_EQ(liquidacao.DESCRICAO, "LIQUIDACAO");
    EXPECT_EQ(liquidacao.TIPO_COMPLEMENTO, "D");
    // An unknown occurrence and a missing one both give code 0 and an empty description.
    for (const std::optional<qint64> ocorrencia : {std::optional<qint64>(99), std::optional<qint64>()}) {
        const InstrucaoRetornada nenhuma = BuscaInstrucaoRetornada(*con, ocorrencia, 237);
        EXPECT_EQ(nenhuma.codigo, 0);
        EXPECT_TRUE(nenhuma.DESCRICAO.isEmpty());
    }
    EXPECT_EQ(BuscaInstrucaoBanco(*con, 9, 237), 22);
    // Occurrence 6 also maps to instruction 21 at bank 1.
    EXPECT_EQ(BuscaInstrucaoBancoComComplemento(*con, 6, 1).codigo, 21);
}

TEST_P(CadastroRetorno, MarcaDaCarteiraPelaPrimeiraRegra) {
    // Instruction 20 has a rule for each bank: the first by key gives the mark.
    executar("UPDATE NORVA_FIN.INSTRUCAO_BANCO SET RETORNA_TIT_CARTEIRA_COBRANCA = 3 WHERE "
             "ID_INSTRUCAO_BANCO = 5");
    // Rule 5 gets mark 3, yet the result stays 0, because an earlier rule by key decides.
    EXPECT_EQ(RetornaTitCartCobranca(*con, 20, 1, 1), 0);
    executar("UPDATE NORVA_FIN.INSTRUCAO_BANCO SET RETORNA_TIT_CARTEIRA_COBRANCA = 1, TIPO_COBRANCA2 = 4"
             " WHERE ID_INSTRUCAO_BANCO = 1");
    // Rule 1 now carries mark 1 and TIPO_COBRANCA2 4. Passing 4 as the last argument returns 1,
    // while leaving it out returns 0, as does an unknown instruction.
    EXPECT_EQ(RetornaTitCartCobranca(*con, 20, 7, 4), 1);
    EXPECT_EQ(RetornaTitCartCobranca(*con, 20, 7, std::nullopt), 0);
    EXPECT_EQ(RetornaTitCartCobranca(*con, 424242, 1, 1), 0);
}

TEST_P(CadastroRetorno, CorrecaoDoTituloNaoRegistrado) {
    const QString motivo = QStringLiteral("TÍTULO NÃO REGISTRADO NO SISTEMA (NOSSO NÚMERO)");
    struct Caso {
        int banco;
        const char* ocorrencia;
        QString motivo;
        bool processado, corrige;
    } casos[] = {
        {341, "16", motivo, false, true},
        {341, " 16 ", motivo, false, true},
        {341, "16", motivo, true, false}, // the return was processed
        {237, "16", motivo, false, false},
        {341, "17", motivo, false, false},
        {341, "16", QStringLiteral("TÍTULO NÃO REGISTRADO"), false, false},
    };
    // Each case changes one condition from the first. A correctable line needs bank 341,
    // occurrence 16 after trimming, this exact reason text and an unprocessed return.
    for (const Caso& c : casos)
        EXPECT_EQ(LinhaCorrigivel(c.banco, c.ocorrencia, c.motivo, c.processado), c.corrige)
            << c.banco << " " << c.ocorrencia << " " << c.processado;

    // The corrected line shows the description of the instruction occurrence 12 maps to, none without one.
    EXPECT_TRUE(DescricaoOcorrenciaCorrigida(*con, 341).isEmpty());
    // A bank-341 rule linking kOcorrenciaCorrigida to instruction 22 makes that instruction's
    // description, "BAIXA", the one shown.
    inserir("NORVA_FIN.INSTRUCAO_BANCO", {{"ID_INSTRUCAO_BANCO", 8},
                                          {"CODIGO_INSTRUCAO_COBRANCA", 22},
                                          {"CODIGO_BANCO", 341},
                                          {"CODIGO_INSTRUCAO", kOcorrenciaCorrigida},
                                          {"LIQUIDA_TITULO", 0}});
    EXPECT_EQ(DescricaoOcorrenciaCorrigida(*con, 341), "BAIXA");
}

// Required for the TEST_P cases above to run. It instantiates them for the engines.
INSTANCIAR_MOTORES(CadastroRetorno);

} // namespace
