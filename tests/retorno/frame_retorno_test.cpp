// The frame's service operations on both engines.
#include "db/nosso_numero.h"
#include "fixture_retorno.h"
#include "session/erros.h"

#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

// Adds nothing to the fixture. It exists so the TEST_P cases below form their own parameterised
// suite, which INSTANCIAR_MOTORES instantiates at the end of the file.
class FrameRetorno : public FixtureRetorno {};

TEST_P(FrameRetorno, NomeDoArquivoPeloPrefixoEExtensao) {
    struct Caso {
        int conta;
        const char* arquivo;
        bool aceito;
    } casos[] = {
        {ContaBradesco, "/retornos/CB150324.RET", true},
        {ContaBradesco, "/retornos/cb150324.ret", true}, // both sides upper-cased
        {ContaBradesco, "/retornos/XB150324.RET", false},
        {ContaBradesco, "/retornos/CB150324.TXT", false},
        {ContaBradesco, "/retornos/CB150324", false}, // no extension never matches
        {ContaBradesco, "/retornos/CB150324.", false},
        {ContaBradesco, "/cb/XX.RET", false}, // the folder does not count
        {ContaSemValidacao, "/retornos/qualquer.txt", true},
        {999, "/retornos/qualquer.txt", false}, // an account that does not exist: checked
        {999, "/retornos/CB1.RET", true},
        {0, "/retornos/CB1.RET", true},
    };
    // Each case builds a fresh frame on its own account, so the account's prefix, extension and
    // check flag apply. The last four cases show that a missing account (999) or no account (0)
    // still falls back to the bank's CB prefix and RET extension.
    for (const Caso& c : casos) {
        auto f = frame(237, c.conta);
        EXPECT_EQ(f->NomeArquivoPadraoBanco(QString::fromLatin1(c.arquivo), 237), c.aceito)
            << c.conta << " " << c.arquivo;
    }
    // Account 100 with bank 1 rejects the same CB1.RET name that bank 237 accepts in the 999 and 0
    // cases, so the bank code takes part in the match.
    auto f = frame();
    EXPECT_FALSE(f->NomeArquivoPadraoBanco("/retornos/CB1.RET", 1));
    // The account's own prefix and extension: an empty prefix takes any name with the extension; a
    // stored "%" or "_" works as a wildcard.
    executar("UPDATE NORVA_FIN.CONTA_CORRENTE SET PREFIXO_RETORNO = '', EXTENSAO_RETORNO = 'txt'"
             " WHERE SEQUENCIAL_CONTA_CORRENTE = 100");
    // This frame was created before the UPDATE, yet it sees the new extension. The expectation
    // therefore depends on NomeArquivoPadraoBanco reading the account row on every call rather
    // than at construction.
    EXPECT_TRUE(f->NomeArquivoPadraoBanco("/retornos/qualquer.TXT", 237));
    EXPECT_FALSE(f->NomeArquivoPadraoBanco("/retornos/qualquer", 237));
    // The stored prefix is used as a LIKE pattern: "_" takes exactly one character and "%" any
    // run. CXB123X matches C, X, B, 123, X. CB123X fails because nothing is left for "_" before
    // the B.
    executar("UPDATE NORVA_FIN.BANCO SET PREFIXO_RETORNO = 'C_B%X' WHERE CODIGO_BANCO = 237");
    EXPECT_TRUE(f->NomeArquivoPadraoBanco("/retornos/CXB123X.RET", 237));
    EXPECT_FALSE(f->NomeArquivoPadraoBanco("/retornos/CB123X.RET", 237));
}

// Only the flag value the fixture stores for account 100 turns the check on. Account 106, NULL and
// 2 all turn it off. An unknown account (999) is checked.
TEST_P(FrameRetorno, ValidacaoDoNomePorConta) {
    auto f = frame();
    EXPECT_TRUE(f->ValidarPadraoNomeArquivo(ContaBradesco));
    EXPECT_FALSE(f->ValidarPadraoNomeArquivo(ContaSemValidacao));
    EXPECT_TRUE(f->ValidarPadraoNomeArquivo(999));
    executar("UPDATE NORVA_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = NULL WHERE "
             "SEQUENCIAL_CONTA_CORRENTE = 100");
    EXPECT_FALSE(f->ValidarPadraoNomeArquivo(ContaBradesco));
    executar("UPDATE NORVA_FIN.CONTA_CORRENTE SET VALIDA_PREFIXO_EXT_RETORNO = 2 WHERE "
             "SEQUENCIAL_CONTA_CORRENTE = 100");
    EXPECT_FALSE(f->ValidarPadraoNomeArquivo(ContaBradesco));
}

// The fourth argument of LocalizaSequencialTitulo is an account filter, and 0 means none. The
// result comes back as a double holding the title's key, or 0 when no title is found.
TEST_P(FrameRetorno, LocalizaTitulo) {
    auto f = frame();
    const QString impresso = db::nosso_numero::bradesco("09", "77");
    const QString impressoBaixado = db::nosso_numero::bradesco("09", "79");
    // If the printed number came back empty, the impressoBaixado and "" cases would test the same
    // input. This assertion keeps the printed-number cases meaningful.
    ASSERT_FALSE(impresso.isEmpty());
    struct Caso {
        int banco;
        double chave;
        QString nosso;
        double esperado;
    } casos[] = {
        {237, TituloSimples, "qualquer", TituloSimples}, // the key wins whatever the bank number says
        {237, 0, "0001234-5", TituloSimples},            // digits only, equal as numbers
        {237, 0, "12345", TituloSimples},
        {237, 9999, "000000012345", TituloSimples}, // an unknown key falls through
        {237, 0, impresso, TituloImpresso},         // the number as the bank prints it
        {237, 0, impressoBaixado, 0},               // a settled title is not a candidate there
        {237, 0, "99999", 0},
        {237, 0, "", 0},
        {1, 0, "12345", 0}, // another bank's title
        {237, 12.5, "", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(f->LocalizaSequencialTitulo(c.banco, c.chave, c.nosso, 0), c.esperado)
            << c.banco << " " << c.chave << " " << c.nosso.toStdString();
    // A correspondent bank's title; an account filter that excludes the title still finds it by the
    // last selection, which has none.
    executar("UPDATE NORVA_FIN.TITULO_RECEBER SET BANCO_CORRESPONDENTE = 246 WHERE SEQUENCIAL_TITULO_RECEBER "
             "= 5001");
    // Once 5001 is moved to correspondent bank 246, a lookup by 246 finds it through
    // BANCO_CORRESPONDENTE, even though the title's own bank is 237.
    EXPECT_EQ(f->LocalizaSequencialTitulo(246, 0, "12345", 0), TituloSimples);
    EXPECT_EQ(f->LocalizaSequencialTitulo(237, 0, "12345", ContaCaucionada), TituloSimples);
    int eventos = 0;
    // processarEventos is a hook the lookup calls. The counter proves it runs exactly once per
    // call, even when, as with "1", nothing is found.
    f->processarEventos = [&] { ++eventos; };
    f->LocalizaSequencialTitulo(237, 0, "1", 0);
    EXPECT_EQ(eventos, 1);
}

// LocalizaTituloFactoring matches IDENTIFICADOR_TITULO_BANCO. After the UPDATE only 5002 carries
// 123456789. The identifiers 5 and 0 match no row and give 0.
TEST_P(FrameRetorno, LocalizaTituloFactoring) {
    auto f = frame();
    executar("UPDATE NORVA_FIN.TITULO_RECEBER SET IDENTIFICADOR_TITULO_BANCO = 123456789 WHERE "
             "SEQUENCIAL_TITULO_RECEBER = 5002");
    EXPECT_EQ(f->LocalizaTituloFactoring(0, 123456789), TituloDesconto);
    EXPECT_EQ(f->LocalizaTituloFactoring(0, 5), 0);
    EXPECT_EQ(f->LocalizaTituloFactoring(0, 0), 0);
}

// LocalizaChaveConta takes the account key in `conta` and writes results through its references.
// `conta` gets the account that settles, after credit-account or rule redirection. `original` gets
// the account found before redirection, and `caucionada` gets a 0/1 flag.
TEST_P(FrameRetorno, LocalizaConta) {
    auto f = frame();
    struct Caso {
        const char* nome;
        double numero;
        QString identificacao;
        double chave;
        double conta, original, caucionada;
    } casos[] = {
        {"chave", 0, "", ContaBradesco, ContaBradesco, ContaBradesco, 0},
        {"conta de crédito", 0, "", ContaComCredito, ContaCredito, ContaComCredito, 0},
        {"caucionada", 0, "", ContaCaucionada, ContaCaucionada, ContaCaucionada, 1},
        {"número", 12345, "", 0, ContaBradesco, ContaBradesco, 0},
        {"chave inexistente, número", 12345, "", 888, ContaBradesco, ContaBradesco, 0},
        {"código da empresa", 0, "4466911", 0, ContaBradesco, ContaBradesco, 0},
        {"identificação", 0, "00090123400123456", 0, ContaBradesco, ContaBradesco, 0},
        {"número e dígito", 123456, "", 0, ContaBradesco, ContaBradesco, 0},
        {"regra da conta", 0, "", ContaComRegra, ContaLiquidacao, ContaComRegra, 0},
        {"nada", 4242, "ABC", 0, 0, 0, 7},
    };
    for (const Caso& c : casos) {
        // The sentinels -1 and 7 show which outputs a case actually writes. In "nada", `original`
        // is overwritten with 0 but `caucionada` keeps 7, so an account that is not found leaves
        // that flag untouched.
        double conta = c.chave, original = -1, caucionada = 7;
        f->LocalizaChaveConta(237, c.numero, c.identificacao, TituloSimples, conta, original, caucionada, 0);
        EXPECT_EQ(conta, c.conta) << c.nome;
        EXPECT_EQ(original, c.original) << c.nome;
        EXPECT_EQ(caucionada, c.caucionada) << c.nome;
    }
    // Only active accounts of the bank are searched by number.
    double conta = 0, original = 0, caucionada = 0;
    // The three outputs are reused below. `conta` must be 0 on input for the search to go by
    // number, and each call that finds nothing leaves it at 0.
    f->LocalizaChaveConta(1, 12345, "", 0, conta, original, caucionada, 0);
    EXPECT_EQ(conta, 0);
    executar("UPDATE NORVA_FIN.CONTA_CORRENTE SET ATIVA = 'N' WHERE SEQUENCIAL_CONTA_CORRENTE = 100");
    // Account 100 holds 0012345, which 12345 matches as a number in the cases above. Once it is
    // inactive, the same search finds nothing.
    f->LocalizaChaveConta(237, 12345, "", 0, conta, original, caucionada, 0);
    EXPECT_EQ(conta, 0);
    // A non-numeric account number does not break the search of the others.
    executar(
        "UPDATE NORVA_FIN.CONTA_CORRENTE SET NUMERO_CONTA = '12A45' WHERE SEQUENCIAL_CONTA_CORRENTE = 101");
    f->LocalizaChaveConta(237, 54321, "", 0, conta, original, caucionada, 0);
    EXPECT_EQ(conta, 0);
    f->LocalizaChaveConta(237, 77777, "", 0, conta, original, caucionada, 0);
    EXPECT_EQ(conta, ContaCredito);
    // Sicredi also by the beneficiary code.
    executar("UPDATE NORVA_FIN.AGENCIA SET CODIGO_BANCO = 748 WHERE SEQUENCIAL_AGENCIA = 20");
    executar("UPDATE NORVA_FIN.CONTA_CORRENTE SET CODIGO_CEDENTE = '0031415' WHERE SEQUENCIAL_CONTA_CORRENTE "
             "= 200");
    // The previous call left `conta` at 103. A nonzero key is tried first (the "chave" case), so
    // it is reset to search by code.
    conta = 0;
    f->LocalizaChaveConta(748, 31415, "", 0, conta, original, caucionada, 0);
    EXPECT_EQ(conta, ContaBrasil);
}

// A staged row in insert mode, as a reader leaves it before the completion.
void linha(TF_ArquivoRetornoDetalhe& f, double pago, QDate movimento, int ocorrencia = 6) {
    // append() leaves cdsRetorno in insert mode with a new current row. BuscaDadosTitulo fills
    // that pending row, and the caller must post or cancel it.
    f.cdsRetorno.append();
    f.cdsRetorno.setCampo("VALOR_PAGO", pago);
    f.cdsRetorno.setCampo("DATA_MOVIMENTO", movimento);
    f.cdsRetorno.setCampo("CODIGO_OCORRENCIA", ocorrencia);
}

TEST_P(FrameRetorno, DadosDoTituloCompletamALinha) {
    auto f = frame();
    linha(*f, 100, QDate(2024, 3, 15));
    // The first two keys are the settling account and the account found before redirection,
    // matching the `conta` and `original` outputs of LocalizaChaveConta.
    EXPECT_TRUE(
        f->BuscaDadosTitulo(ContaBradesco, ContaBradesco, TituloSimples, true, true, true, true, true));
    const ClientDataset& ds = f->cdsRetorno;
    // VENCIDO is 1 because the movement date, 15/03/2024, is after the due date, 10/03/2024. In
    // the second part, TituloDesconto is due 25/03, so the same date gives 0.
    EXPECT_EQ(ds.inteiro("VENCIDO"), 1);
    EXPECT_EQ(ds.data("DATA_VENCIMENTO"), QDate(2024, 3, 10));
    EXPECT_EQ(ds.inteiro("CARTEIRA_TITULO"), 9);
    EXPECT_EQ(ds.texto("DESCRICAO_OCORRENCIA"), "LIQUIDACAO");
    EXPECT_EQ(ds.inteiro("CODIGO_EMPRESA"), 1);
    EXPECT_EQ(ds.inteiro("CONTA_ACRESCIMO1"), 901);
    EXPECT_EQ(ds.inteiro("CONTA_DESCONTO1"), 902);
    EXPECT_EQ(ds.inteiro("CODIGO_TIPO_BAIXA"), 3);
    EXPECT_EQ(ds.inteiro("CODIGO_HISTORICO"), 50);
    EXPECT_EQ(ds.texto("CODIGO_ESPECIE_MOVIMENTO"), "CRB");
    EXPECT_EQ(ds.texto("NUMERO_TITULO"), "NF-5001");
    EXPECT_EQ(ds.texto("VALOR_LIQUIDAR_RETORNO"), "P");
    EXPECT_EQ(ds.inteiro("ATUALIZA_NOSSO_NUMERO"), 0);
    EXPECT_EQ(ds.texto("NUMERO_CONTA_CORRENTE"), "0012345");
    EXPECT_EQ(ds.texto("DIGITO_CONTA_CORRENTE"), "6");
    EXPECT_EQ(ds.texto("NUMERO_AGENCIA"), "1234");
    EXPECT_EQ(ds.texto("DIGITO_AGENCIA"), "5");
    EXPECT_DOUBLE_EQ(ds.numero("VALOR_TITULO"), 100);
    EXPECT_DOUBLE_EQ(ds.numero("VALOR_ABERTO"), 100);
    EXPECT_TRUE(ds.texto("OBS_IMPORTACAO").isEmpty());
    // The row is still pending: the reader posts it.
    EXPECT_EQ(ds.estado(), ClientDataset::Estado::Insercao);
    // Cancelling drops the pending row, so the next append starts clean instead of posting a
    // half-filled row.
    f->cdsRetorno.cancel();

    // The account's rule comes before the company's parameters.
    linha(*f, 100, QDate(2024, 3, 15));
    // Here the settling account 105 differs from the found account 104. History 60 and settlement
    // type 7 come from account 104's rule, while the agency and account numbers come from 105.
    f->BuscaDadosTitulo(ContaLiquidacao, ContaComRegra, TituloDesconto, true, true, true, true, true);
    EXPECT_EQ(f->cdsRetorno.inteiro("CODIGO_HISTORICO"), 60);
    EXPECT_EQ(f->cdsRetorno.inteiro("CODIGO_TIPO_BAIXA"), 7);
    EXPECT_EQ(f->cdsRetorno.texto("NUMERO_CONTA_CORRENTE"), "0011111");
    EXPECT_EQ(f->cdsRetorno.inteiro("ATUALIZA_NOSSO_NUMERO"), 1); // no bank number yet
    EXPECT_EQ(f->cdsRetorno.inteiro("VENCIDO"), 0);
}

TEST_P(FrameRetorno, DivisaoDoValorPago) {
    struct Caso {
        int titulo;
        double pago;
        QDate movimento;
        double desconto, acrescimo, bruto;
    } casos[] = {
        {TituloSimples, 95, QDate(2024, 3, 15), 5, 0, 100},
        {TituloSimples, 105, QDate(2024, 3, 15), 0, 5, 100},
        {TituloSimples, 0, QDate(2024, 3, 15), 0, 0, 0},
        {TituloSimples, 100, QDate(2024, 3, 15), 0, 0, 100},
        // 10 % until 20/03/2024, no receipt yet: granted only to a payer who paid less than the open
        // value and something, never beyond the open value.
        {TituloDesconto, 90, QDate(2024, 3, 20), 10, 0, 100},
        {TituloDesconto, 95, QDate(2024, 3, 19), 5, 0, 100},
        {TituloDesconto, 85, QDate(2024, 3, 19), 10, 0, 95},
        {TituloDesconto, 100, QDate(2024, 3, 19), 0, 0, 100},
        {TituloDesconto, 0, QDate(2024, 3, 19), 0, 0, 0},
        {TituloDesconto, 92, QDate(2024, 3, 21), 8, 0, 100},
        {TituloDesconto, 92, QDate(), 8, 0, 100},
    };
    // One frame serves every case. Each row is cancelled at the end of the iteration, so no case
    // sees another's values.
    auto f = frame();
    for (const Caso& c : casos) {
        linha(*f, c.pago, c.movimento);
        f->BuscaDadosTitulo(ContaBradesco, ContaBradesco, c.titulo, true, true, true, true, true);
        const ClientDataset& ds = f->cdsRetorno;
        // The split keeps bruto = pago + desconto − acréscimo. For example, 85 paid on 19/03 earns
        // the full 10 % (10), giving bruto 95. After 20/03, or with no date, 92 paid gets a
        // discount of 100 − 92 = 8.
        EXPECT_DOUBLE_EQ(ds.numero("VALOR_DESCONTO"), c.desconto) << c.titulo << " " << c.pago;
        EXPECT_DOUBLE_EQ(ds.numero("VALOR_ACRESCIMO"), c.acrescimo) << c.titulo << " " << c.pago;
        EXPECT_DOUBLE_EQ(ds.numero("VALOR_BRUTO"), c.bruto) << c.titulo << " " << c.pago;
        EXPECT_DOUBLE_EQ(ds.numero("VALOR_PAGO"), c.pago);
        f->cdsRetorno.cancel();
    }
    // A receipt already recorded: no discount by date, the open value drops.
    executar("INSERT INTO NORVA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
             "VALOR_BRUTO)"
             " VALUES (1, 5002, 1)");
    // The receipt of 1.00 lowers the open value to 99, and the date discount no longer applies. 92
    // paid therefore gets 99 − 92 = 7 as discount, with bruto 99 rather than the 10 that 10 %
    // would give.
    linha(*f, 92, QDate(2024, 3, 19));
    f->BuscaDadosTitulo(ContaBradesco, ContaBradesco, TituloDesconto, true, true, true, true, true);
    EXPECT_DOUBLE_EQ(f->cdsRetorno.numero("VALOR_TITULO"), 99);
    EXPECT_DOUBLE_EQ(f->cdsRetorno.numero("VALOR_DESCONTO"), 7);
    EXPECT_DOUBLE_EQ(f->cdsRetorno.numero("VALOR_BRUTO"), 99);
}

TEST_P(FrameRetorno, ObservacoesDeTituloOuContaNaoEncontrados) {
    auto f = frame();
    ClientDataset& ds = f->cdsRetorno;
    linha(*f, 10, QDate(2024, 3, 15));
    // With neither key the row still gets its occurrence description and the remark naming both
    // keys, and the call returns false.
    EXPECT_FALSE(f->BuscaDadosTitulo(0, 0, 0, true, true, true, true, true));
    EXPECT_EQ(ds.texto("OBS_IMPORTACAO"), "Chave Tít(0) Chave Conta Corrente(0) não encontrados!");
    EXPECT_EQ(ds.texto("DESCRICAO_OCORRENCIA"), "LIQUIDACAO");
    EXPECT_EQ(ds.inteiro("VENCIDO"), 1);
    // With no title, DATA_VENCIMENTO takes this date instead of staying null, and VENCIDO is still
    // 1.
    EXPECT_EQ(ds.data("DATA_VENCIMENTO"), QDate(1899, 12, 30));
    ds.cancel();

    linha(*f, 10, QDate(2024, 3, 15));
    // A known account with no title fills the account fields and asks for the bank number to be
    // updated (ATUALIZA_NOSSO_NUMERO 1), but leaves the amounts unsplit.
    EXPECT_FALSE(f->BuscaDadosTitulo(ContaBradesco, ContaBradesco, 0, true, true, true, true, true));
    EXPECT_EQ(ds.texto("OBS_IMPORTACAO"), "Chave Tít(0) não encontrado!");
    EXPECT_EQ(ds.texto("NUMERO_CONTA_CORRENTE"), "0012345");
    EXPECT_EQ(ds.inteiro("ATUALIZA_NOSSO_NUMERO"), 1);
    EXPECT_DOUBLE_EQ(ds.numero("VALOR_BRUTO"), 0); // no title, no split
    ds.cancel();

    linha(*f, 10, QDate(2024, 3, 15));
    EXPECT_FALSE(f->BuscaDadosTitulo(0, 0, TituloSimples, true, true, true, true, true));
    EXPECT_EQ(ds.texto("OBS_IMPORTACAO"), "Chave Conta Corrente(0) não encontrados!");
    EXPECT_EQ(ds.texto("NUMERO_TITULO"), "NF-5001");
    ds.cancel();

    // An occurrence the host does not map for the bank: noted, nothing else completed.
    linha(*f, 10, QDate(2024, 3, 15), 99);
    // Occurrence 99 has no mapping for bank 237. Only the remark is written, and history and
    // description stay null.
    f->BuscaDadosTitulo(ContaBradesco, ContaBradesco, TituloSimples, true, true, true, true, true);
    EXPECT_EQ(
        ds.texto("OBS_IMPORTACAO"),
        "Chave Tít(5001) - Código Instrução (99) Não Cadastrado para esse Banco. Por favor Verifique no "
        "cadasro de Instrução Cobrança, Grade Instrução Banco !");
    EXPECT_TRUE(ds.nulo("CODIGO_HISTORICO"));
    EXPECT_TRUE(ds.nulo("DESCRICAO_OCORRENCIA"));
    ds.cancel();
}

TEST_P(FrameRetorno, DescontoSemInstrucaoDeAbatimentoAbandonaALinha) {
    auto f = frame();
    linha(*f, 50, QDate(2024, 3, 15));
    // The Abort escapes BuscaDadosTitulo after one alert. The caller must catch it to drop the
    // pending row; this is the cancelled line the group import counts.
    EXPECT_THROW(
        f->BuscaDadosTitulo(ContaBradesco, ContaBradesco, TituloAbatimento, true, true, true, true, true),
        Abort);
    // ASSERT rather than EXPECT: the test stops before indexing if no dialog was shown.
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_EQ(dialogos->exibidas[0].tipo, alerta);
    EXPECT_TRUE(dialogos->exibidas[0].texto.startsWith("Nos parametros financeiros foi informado"));
    EXPECT_TRUE(dialogos->exibidas[0].texto.endsWith("campo Forma de Desconto"));
}

TEST_P(FrameRetorno, Instrucoes) {
    auto f = frame();
    // BuscaInstrucaoBanco maps the bank's occurrence 6 to host instruction 21 for bank 237. An
    // unmapped code gives 0.
    EXPECT_EQ(f->BuscaInstrucaoBanco(6, 237), 21);
    EXPECT_EQ(f->BuscaInstrucaoBanco(99, 237), 0);
    EXPECT_EQ(f->BuscaInstrucaoBancoLiquida(6, 237), 1);
    EXPECT_EQ(f->BuscaInstrucaoBancoLiquida(9, 237), 0);
    // Code 2 also maps a remittance instruction that settles; only return instructions count.
    EXPECT_EQ(f->BuscaInstrucaoBancoLiquida(2, 237), 0);
    // A zero occurrence, a zero bank or a bank with no mapping (341) all give 0 rather than
    // failing.
    EXPECT_EQ(f->BuscaInstrucaoBancoLiquida(0, 237), 0);
    EXPECT_EQ(f->BuscaInstrucaoBancoLiquida(6, 0), 0);
    EXPECT_EQ(f->BuscaInstrucaoBancoLiquida(6, 341), 0);

    executar("UPDATE NORVA_FIN.TITULO_RECEBER SET RETORNADO_CARTEIRA_COBRANCA = 1 WHERE "
             "SEQUENCIAL_TITULO_RECEBER = 5001");
    // RetornadoCartCobranca returns the title's flag as stored. It is 0 for a title without it and
    // for a key with no row.
    EXPECT_EQ(f->RetornadoCartCobranca(TituloSimples), 1);
    EXPECT_EQ(f->RetornadoCartCobranca(TituloDesconto), 0);
    EXPECT_EQ(f->RetornadoCartCobranca(424242), 0);

    executar("UPDATE NORVA_FIN.INSTRUCAO_BANCO SET RETORNA_TIT_CARTEIRA_COBRANCA = 1, TIPO_COBRANCA1 = 1"
             " WHERE CODIGO_INSTRUCAO_COBRANCA = 21");
    // After the UPDATE, instruction 21 returns its flag only when the second argument equals
    // TIPO_COBRANCA1 (1). Passing 2 gives 0.
    EXPECT_EQ(f->RetornaTitCartCobranca(21, 1, 5), 1);
    EXPECT_EQ(f->RetornaTitCartCobranca(21, 2, 5), 0);
    EXPECT_EQ(f->RetornaTitCartCobranca(22, 1, 1), 0);
    // Instruction 22 returns 3, its stored flag value, once it is set.
    executar("UPDATE NORVA_FIN.INSTRUCAO_BANCO SET RETORNA_TIT_CARTEIRA_COBRANCA = 3 WHERE "
             "CODIGO_INSTRUCAO_COBRANCA = 22");
    EXPECT_EQ(f->RetornaTitCartCobranca(22, 1, 1), 3);
}

TEST_P(FrameRetorno, LeitorPelaConta) {
    auto f = frame();
    double seq = -1;
    // Besides returning the reader's export name, the call writes the account it used into `seq`.
    EXPECT_EQ(f->BuscaRetornoCobrancaConta(237, 12345, seq), "ex_importa_retorno_cobranca_bradesco");
    EXPECT_EQ(seq, ContaBradesco);
    // The stored name has surrounding spaces, and the call returns it without them.
    executar("UPDATE NORVA_FIN.CONTA_CORRENTE SET RETORNO_COBRANCA_ELETRONICA = ' "
             "ex_importa_retorno_cobranca_finaxis '"
             " WHERE SEQUENCIAL_CONTA_CORRENTE = 100");
    EXPECT_EQ(f->BuscaRetornoCobrancaConta(237, 12345, seq), "ex_importa_retorno_cobranca_finaxis");
    EXPECT_FALSE(f->BuscaRetornoCobrancaConta(237, 0, seq).isEmpty());
    // An account number that matches nothing gives an empty name and resets `seq` to 0.
    EXPECT_EQ(f->BuscaRetornoCobrancaConta(237, 4242, seq), "");
    EXPECT_EQ(seq, 0);
}

// Instantiates every FrameRetorno case once per database engine.
INSTANCIAR_MOTORES(FrameRetorno);

} // namespace
