// Whole files through the readers, on both engines: every staged value known from the hand-made lines.
#include "cobranca/retorno.h"
#include "db/instalador.h"
#include "db/nosso_numero.h"
#include "fixture_retorno.h"
#include "processamento/importacao.h"
#include "retorno/arquivo_texto.h"
#include "retorno/despacho.h"
#include "session/consulta.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

// Adds to FixtureRetorno two helpers: calling a reader by its exported name, and reading staged
// date columns as dates. Every TEST_P below runs once per engine listed by INSTANCIAR_MOTORES.
class LeitoresRetorno : public FixtureRetorno {
protected:
    // Looks up the reader by name with leitorRetorno and calls it with the address of a pointer to
    // the frame, which is why a local pointer is made first. Abort and Erro thrown by the reader
    // reach the test unchanged, so EXPECT_THROW can see them.
    void ler(TF_ArquivoRetornoDetalhe& f, const char* leitor) {
        TF_ArquivoRetornoDetalhe* form = &f;
        leitorRetorno(QLatin1String(leitor))(&form);
    }
    // Turns a staged date column into a QDate through paraData, so each engine's stored value
    // compares to a QDate.
    static QDate data(const QVariant& v) { return paraData(v); }
};

TEST_P(LeitoresRetorno, ArquivoBradescoLinhaALinha) {
    DetalheBradesco l2;
    l2.despesa1 = 250;
    l2.despesa2 = 100;
    l2.pago = 9500;
    l2.credito = "";
    l2.motivos = "00";

    // Both keys are zero, so the title and the account must be found from the nosso número.
    // Occurrence 9 stages "BAIXA" with no bank movement, and a credit of "000000" stages a NULL
    // date.
    DetalheBradesco l3;
    l3.chaveConta = 0;
    l3.chaveTitulo = 0;
    l3.nossoNumero = "0001234-5";
    l3.ocorrencia = 9;
    l3.credito = "000000";
    l3.pago = 0;
    l3.sequencia = 3;

    // No key, and a nosso número that matches nothing. The line is still staged, with both keys 0
    // and an observation; it is the one line counted in comObservacao.
    DetalheBradesco l4;
    l4.chaveConta = 0;
    l4.chaveTitulo = 0;
    l4.nossoNumero = "99999";
    l4.identificacao = "00000000000000000";
    l4.sequencia = 4;

    // Keys are given directly and the nosso número is blank. The account ContaComCredito stages
    // its credit account ContaCredito as the current account and keeps itself as the original one.
    // Motives "0017" become two texts joined by a comma.
    DetalheBradesco l5;
    l5.chaveConta = ContaComCredito;
    l5.chaveTitulo = TituloDesconto;
    l5.nossoNumero = "";
    l5.ocorrencia = 2;
    l5.motivos = "0017";
    l5.pago = 0;
    l5.sequencia = 5;

    // For a caucionada account the credit date comes from the movement field (16/03), not from the
    // credit field (20/03).
    DetalheBradesco l6;
    l6.chaveConta = ContaCaucionada;
    l6.chaveTitulo = 0;
    l6.nossoNumero = db::nosso_numero::bradesco("09", "77");
    l6.movimento = "160324";
    l6.credito = "200324";
    l6.pago = 8000;
    l6.sequencia = 6;

    DetalheBradesco l7; // company 2 demands a rebate instruction it does not have: the line is dropped
    l7.chaveTitulo = TituloAbatimento;
    l7.sequencia = 7;

    DetalheBradesco l8;
    l8.sequencia = 8;

    // A header, seven details and a trailer make nine lines. That count is both the progress bar's
    // maximum and its final position, and it is also linhasLidas.
    const QString caminho =
        arquivo("CB190324.RET", {cabecalhoBradesco("190324"), l2.linha(), l3.linha(), l4.linha(), l5.linha(),
                                 l6.linha(), l7.linha(), l8.linha(), trailer(9)});
    auto f = frame();
    f->ArquivoImportado = caminho;
    ler(*f, "ex_importa_retorno_cobranca_bradesco");

    EXPECT_EQ(f->ProgressaoImportacao->maximo(), 9);
    EXPECT_EQ(f->ProgressaoImportacao->posicao(), 9);
    EXPECT_EQ(f->cdsRetorno.rowCount(), 6);
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_TRUE(dialogos->exibidas[0].texto.startsWith("Nos parametros financeiros"));
    const EstatisticaImportacao& s = f->estatistica;
    EXPECT_EQ(s.linhasLidas, 9);
    EXPECT_EQ(s.linhasGravadas, 6);
    EXPECT_EQ(s.linhasCanceladas, 1);
    EXPECT_EQ(s.titulosEncontrados, 5);
    EXPECT_EQ(s.contasEncontradas, 5);
    EXPECT_EQ(s.comObservacao, 1);

    const QList<QVariantMap> rows = linhasGravadas();
    ASSERT_EQ(rows.size(), 6);
    QList<int> linhas;
    for (const QVariantMap& r : rows) linhas << r["LINHA"].toInt();
    EXPECT_EQ(linhas, QList<int>({2, 3, 4, 5, 6, 8}));

    const QVariantMap& a = rows[0];
    EXPECT_EQ(a["SEU_NUMERO"].toString(), "0000000100000000000005001");
    EXPECT_EQ(a["NOSSO_NUMERO"].toString(), "00000012345");
    EXPECT_EQ(a["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(a["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaBradesco);
    EXPECT_EQ(a["SEQUENCIAL_CONTA_ORIGINAL"].toInt(), ContaBradesco);
    EXPECT_TRUE(a["CODIGO_EMPRESA_BANCO"].isNull());
    EXPECT_EQ(a["CODIGO_OCORRENCIA"].toInt(), 6);
    EXPECT_EQ(data(a["DATA_MOVIMENTO"]), QDate(2024, 3, 15));
    EXPECT_EQ(data(a["DATA_OPERACAO"]), QDate(2024, 3, 15));
    EXPECT_EQ(data(a["DATA_CREDITO"]), QDate(2024, 3, 19)); // blank field: the header's date
    EXPECT_DOUBLE_EQ(a["VALOR_DESPESA"].toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(a["VALOR_PAGO"].toDouble(), 95);
    EXPECT_DOUBLE_EQ(a["VALOR_TITULO"].toDouble(), 100);
    EXPECT_DOUBLE_EQ(a["VALOR_DESCONTO"].toDouble(), 5);
    EXPECT_DOUBLE_EQ(a["VALOR_BRUTO"].toDouble(), 100);
    EXPECT_DOUBLE_EQ(a["VALOR_ACRESCIMO"].toDouble(), 0);
    EXPECT_TRUE(a["MOTIVO_REJEICAO"].toString().isEmpty());
    EXPECT_EQ(a["DESCRICAO_OCORRENCIA"].toString(), "LIQUIDACAO");
    EXPECT_EQ(data(a["DATA_VENCIMENTO"]), QDate(2024, 3, 10));
    EXPECT_EQ(a["VENCIDO"].toInt(), 1);
    EXPECT_EQ(a["EXECUTA_RET_INSTRUCAO"].toInt(), 1);
    EXPECT_EQ(a["EXECUTA_MOV_BANCARIO"].toInt(), 1);
    EXPECT_EQ(a["CONCILIADO"].toString(), "S");
    EXPECT_EQ(a["CODIGO_EMPRESA"].toInt(), 1);
    EXPECT_EQ(a["SEQUENCIAL_RETORNO"].toInt(), 1);
    EXPECT_EQ(a["REJEITADO"].toInt(), 0);
    EXPECT_TRUE(a["OBS_IMPORTACAO"].toString().isEmpty());
    EXPECT_EQ(a["NUMERO_AGENCIA"].toString(), "1234");

    const QVariantMap& b = rows[1];
    EXPECT_EQ(b["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples); // 0001234-5 is 12345
    EXPECT_EQ(b["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaBradesco); // by the number in 31–36
    EXPECT_TRUE(b["DATA_CREDITO"].isNull());                          // "000000" even with a header date
    EXPECT_EQ(b["EXECUTA_MOV_BANCARIO"].toInt(), 0);
    EXPECT_EQ(b["DESCRICAO_OCORRENCIA"].toString(), "BAIXA");

    const QVariantMap& c = rows[2];
    EXPECT_EQ(c["SEQUENCIAL_TITULO_RECEBER"].toInt(), 0);
    EXPECT_EQ(c["SEQUENCIAL_CONTA_CORRENTE"].toInt(), 0);
    EXPECT_EQ(c["OBS_IMPORTACAO"].toString(), "Chave Tít(0) Chave Conta Corrente(0) não encontrados!");
    EXPECT_EQ(c["VENCIDO"].toInt(), 1);
    EXPECT_EQ(c["CODIGO_EMPRESA"].toInt(), 1); // the register's company

    const QVariantMap& d = rows[3];
    // The current account is the credit account, while the number staged is the original
    // account's.
    EXPECT_EQ(d["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaCredito);
    EXPECT_EQ(d["SEQUENCIAL_CONTA_ORIGINAL"].toInt(), ContaComCredito);
    EXPECT_EQ(d["NUMERO_CONTA_CORRENTE"].toString(), "0088888");
    EXPECT_EQ(d["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloDesconto);
    EXPECT_EQ(d["MOTIVO_REJEICAO"].toString(),
              QStringView(u"Ocorrência aceita, Data de vencimento anterior a data de emissão").toString());
    EXPECT_EQ(d["ATUALIZA_NOSSO_NUMERO"].toInt(), 1);
    EXPECT_EQ(d["DESCRICAO_OCORRENCIA"].toString(), "ENTRADA CONFIRMADA");

    const QVariantMap& e = rows[4];
    EXPECT_EQ(e["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloImpresso);
    EXPECT_EQ(e["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaCaucionada);
    EXPECT_EQ(data(e["DATA_CREDITO"]), QDate(2024, 3, 16)); // caucionada: the occurrence date
    EXPECT_DOUBLE_EQ(e["VALOR_BRUTO"].toDouble(), 80);

    EXPECT_EQ(data(rows[5]["DATA_CREDITO"]), QDate(2024, 3, 18));

    // Everything staged is committed when the reader returns: another session sees it.
    EXPECT_FALSE(con->emTransacao());
    // A second connection cannot see another session's uncommitted rows, so this count proves the
    // commit.
    auto outra = teste::conectar(inst);
    Consulta q(*outra, "SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valor(0).toInt(), 6);
}

// Each case pairs a reader with the account's layout option. Option 0 (CNAB240) is refused with an
// alert, and Sulinvest gives the Bradesco message. Some other options stage nothing and say
// nothing. The progress maximum is 3 in every case, so lines are counted before the layout is
// checked.
TEST_P(LeitoresRetorno, LayoutDaConta) {
    const QString caminho = arquivo("CB1.RET", {cabecalhoBradesco(), DetalheBradesco().linha(), trailer(3)});
    struct Caso {
        const char* leitor;
        int layout;
        int linhas;
        const char* mensagem;
    } casos[] = {
        {"ex_importa_retorno_cobranca_bradesco", 0, 0, "Layout \"CNAB240\" não disponível para o Bradesco."},
        {"ex_importa_retorno_cobranca_bradesco", 1, 1, nullptr},
        {"ex_importa_retorno_cobranca_bradesco", 2, 1, nullptr},
        {"ex_importa_retorno_cobranca_bradesco", 3, 0, nullptr},
        {"ex_importa_retorno_cobranca_sulinvest", 2, 0, nullptr},
        {"ex_importa_retorno_cobranca_sulinvest", 0, 0, "Layout \"CNAB240\" não disponível para o Bradesco."},
        {"ex_importa_retorno_cobranca_vale_cred", 0, 0, "Layout \"CNAB240\" não disponível para a ValeCred."},
        {"ex_importa_retorno_cobranca_athena", 2, 1, nullptr},
    };
    // The table and the dialog list are cleared before each case, so counts and messages belong to
    // that case only.
    for (const Caso& c : casos) {
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        dialogos->exibidas.clear();
        auto f = frame();
        f->ArquivoImportado = caminho;
        f->rgLayout = c.layout;
        ler(*f, c.leitor);
        EXPECT_EQ(linhasGravadas().size(), c.linhas) << c.leitor << " " << c.layout;
        EXPECT_EQ(f->ProgressaoImportacao->maximo(), 3);
        if (c.mensagem) {
            ASSERT_EQ(dialogos->exibidas.size(), 1) << c.leitor << " " << c.layout;
            EXPECT_EQ(dialogos->exibidas[0].texto, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(dialogos->exibidas[0].tipo, alerta);
        } else {
            EXPECT_TRUE(dialogos->exibidas.isEmpty()) << c.leitor << " " << c.layout;
        }
    }
}

// The name prefix XX is not one of the bank's, so the reader shows one message, aborts, and stages
// nothing.
TEST_P(LeitoresRetorno, NomeForaDoPadraoNaoLeNadaEArquivoQueNaoAbreDizQual) {
    const QString caminho = arquivo("XX1.RET", {DetalheBradesco().linha()});
    auto f = frame();
    f->ArquivoImportado = caminho;
    EXPECT_THROW(ler(*f, "ex_importa_retorno_cobranca_bradesco"), Abort);
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_EQ(dialogos->exibidas[0].texto,
              "Nome do arquivo fora do padrão para o Banco Bradesco.\rVerifique os "
              "prefixos e extensões de retorno, cadastrados no Banco.");
    EXPECT_TRUE(linhasGravadas().isEmpty());

    // Rows staged before stay when a later file cannot be read.
    const QString lido = arquivo("CB2.RET", {cabecalhoBradesco(), DetalheBradesco().linha()});
    f->ArquivoImportado = lido;
    ler(*f, "ex_importa_retorno_cobranca_bradesco");
    // CB3.RET is never written. The Erro names the file, and the row staged from CB2 stays.
    f->ArquivoImportado = pasta.filePath("CB3.RET");
    try {
        ler(*f, "ex_importa_retorno_cobranca_bradesco");
        FAIL() << "leu um arquivo que não existe";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains("CB3.RET"));
    }
    EXPECT_EQ(linhasGravadas().size(), 1);

    // The bytes an import routine already read are what the reader reads: the file is not opened again.
    f->conteudoImportado = retorno::lerArquivoRetorno(lido);
    ler(*f, "ex_importa_retorno_cobranca_bradesco");
    // A second read of the same content adds a row rather than replacing the first, giving 2.
    EXPECT_EQ(linhasGravadas().size(), 2);
}

TEST_P(LeitoresRetorno, ArquivoBancoDoBrasil) {
    // Columns are 1-based as in the layout. Header date 100915; on the detail, occurrence "06" at
    // column 109, movement date 080915 at column 111, credit date 100915 at column 176, an expense
    // of 275 cents (2.75) and 2500 paid (25.00).
    Linha400 cab(u'0');
    cab.em(2, "2RETORNO01COBRANCA").em(77, "001BANCO DO BRASIL").em(95, "100915").numero(395, 400, 1);
    Linha400 tipo1(u'1');
    tipo1.numero(39, 48, ContaBrasil).numero(49, 63, TituloBrasil).em(109, "06").numero(395, 400, 2);
    // The record type '7' is the one this reader stages. The tipo1 line before it carries the same
    // keys but is skipped.
    Linha400 det(u'7');
    det.em(2, "02")
        .em(18, "3344")
        .em(23, "00011113")
        .numero(39, 48, ContaBrasil)
        .numero(49, 63, TituloBrasil);
    det.em(64, "11122450000000290").em(81, "12").em(87, "01").em(109, "06").em(111, "080915");
    det.em(176, "100915").numero(189, 201, 275).numero(254, 266, 2500).numero(395, 400, 3);
    // The lines end with LF alone, and the reader must still cut them.
    const QString caminho = arquivo("BB080915.RET", {cab, tipo1, det, trailer(4)}, "\n");

    auto f = frame(1, ContaBrasil);
    f->ArquivoImportado = caminho;
    ler(*f, "ex_importa_retorno_cobranca_brasil");
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
    const QList<QVariantMap> rows = linhasGravadas();
    ASSERT_EQ(rows.size(), 1); // type 1 is not this layout's detail
    const QVariantMap& r = rows[0];
    EXPECT_EQ(r["LINHA"].toInt(), 3);
    EXPECT_EQ(r["SEU_NUMERO"].toString(), "0000000200000000000007001");
    EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "11122450000000290");
    EXPECT_EQ(r["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloBrasil);
    EXPECT_EQ(r["SEQUENCIAL_CONTA_CORRENTE"].toInt(), ContaBrasil);
    EXPECT_EQ(r["TIPO_COBRANCA1"].toInt(), 1);
    EXPECT_EQ(r["TIPO_COBRANCA2"].toInt(), 2);
    EXPECT_EQ(r["MOTIVO_REJEICAO"].toString(), QStringView(u"Liquidação Normal").toString());
    EXPECT_EQ(data(r["DATA_MOVIMENTO"]), QDate(2015, 9, 8));
    EXPECT_EQ(data(r["DATA_OPERACAO"]), QDate(2015, 9, 8));
    EXPECT_EQ(data(r["DATA_CREDITO"]), QDate(2015, 9, 10));
    EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 2.75);
    EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 25);
    EXPECT_DOUBLE_EQ(r["VALOR_DESCONTO"].toDouble(), 225);
    EXPECT_EQ(r["EXECUTA_MOV_BANCARIO"].toInt(), 1);
    EXPECT_EQ(r["DESCRICAO_OCORRENCIA"].toString(), "LIQUIDACAO");

    // Only type-1 details (six-digit agreements): nothing staged, nothing said.
    executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
    // A header, a type-1 line and a trailer: no detail of this layout, so nothing is staged and no
    // message is shown.
    f->ArquivoImportado = arquivo("BB2.RET", {cab, tipo1, trailer(3)});
    ler(*f, "ex_importa_retorno_cobranca_brasil");
    EXPECT_TRUE(linhasGravadas().isEmpty());
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
}

// Files no bank would send: nothing may crash; what is not a return, or a return with a detail cut short,
// is refused before anything is staged; in a return, lines that are not details are skipped and the details
// that are there are staged with whatever their fields give.
TEST_P(LeitoresRetorno, EntradasRuins) {
    DetalheBradesco valido;
    DetalheBradesco letras;
    letras.sequencia = 3;
    QString l = letras.linha();
    // Puts letters into numeric fields starting at columns 38, 109 and 254. The line is still
    // staged, taking whatever those fields read as.
    l.replace(37, 25, "ABCDEFGHIJ000000000005X01");
    l.replace(108, 8, "X6310299");
    l.replace(253, 13, "00000ABC00000");
    // 70000 random bytes from a fixed seed, so the "lixo" case is the same on every run.
    QByteArray lixo(70000, '\0');
    QRandomGenerator gerador(42);
    for (char& c : lixo) c = char(gerador.bounded(256));
    const QString cab = cabecalhoBradesco();
    struct Caso {
        const char* nome;
        QByteArray bytes;
        int linhas; // -1: refused
    } casos[] = {
        {"vazio", QByteArray(), -1},
        {"lixo", lixo, -1},
        {"so cabecalho", paraBytes({cabecalhoBradesco("190324")}), 0},
        {"sem trailer e sem fim", paraBytes({cab, valido.linha()}, "\n", false), 1},
        {"linhas curtas e longas",
         paraBytes({cab, valido.linha().left(120), valido.linha() + QString(300, u'9'), "1", ""}), -1},
        {"linhas longas", paraBytes({cab, valido.linha() + QString(300, u'9'), "9", ""}), 1},
        {"campos sem numeros", paraBytes({cab, l}), 1},
        {"so LF", paraBytes({cab, valido.linha(), valido.linha()}, "\n"), 2},
    };
    for (const Caso& c : casos) {
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        auto f = frame(237, ContaSemValidacao);
        f->ArquivoImportado = pasta.filePath(QString::fromLatin1(c.nome) + ".ret");
        // The bytes are written raw, so control characters and invalid sequences reach the reader
        // unchanged.
        QFile arq(f->ArquivoImportado);
        ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
        arq.write(c.bytes);
        arq.close();
        if (c.linhas < 0) {
            EXPECT_THROW(ler(*f, "ex_importa_retorno_cobranca_bradesco"), Abort) << c.nome;
            EXPECT_TRUE(linhasGravadas().isEmpty()) << c.nome;
        } else {
            EXPECT_NO_THROW(ler(*f, "ex_importa_retorno_cobranca_bradesco")) << c.nome;
            EXPECT_EQ(linhasGravadas().size(), c.linhas) << c.nome;
        }
        // Bad input is either refused or staged. No case drops a line as cancelled.
        EXPECT_EQ(f->estatistica.linhasCanceladas, 0) << c.nome;
    }
    // Each case clears the table first, so only the last case's two rows remain.
    const QList<QVariantMap> rows = linhasGravadas();
    ASSERT_EQ(rows.size(), 2);
}

TEST_P(LeitoresRetorno, ImportacaoSemJanela) {
    // Sets the sequence so the next return number is 2, which the summary then reports.
    db::ajustarSequencia(*con, "NORVA_FIN.SQ_RETORNO", 1);
    DetalheBradesco l2, l3;
    l3.chaveTitulo = 0;
    l3.nossoNumero = "99999";
    l3.sequencia = 3;
    const QString caminho =
        arquivo("CB190324.RET", {cabecalhoBradesco(), l2.linha(), l3.linha(), trailer(4)});
    retorno::PedidoImportacao p;
    p.contaCorrente = ContaBradesco;
    p.arquivo = caminho;
    QList<std::pair<int, QString>> notas;
    p.observacao = [&](int linha, const QString& texto) { notas.append({linha, texto}); };
    const retorno::ResumoImportacao r = retorno::importarRetorno(*con, p);
    EXPECT_EQ(r.sequencialRetorno, 2);
    EXPECT_EQ(r.leitor, "ex_importa_retorno_cobranca_bradesco");
    // The header, two details and a trailer give four file lines. Two titles are staged, one title
    // is found, and two accounts are found.
    EXPECT_EQ(r.linhasArquivo, 4);
    EXPECT_EQ(r.estatistica.linhasGravadas, 2);
    EXPECT_EQ(r.estatistica.titulosEncontrados, 1);
    EXPECT_EQ(r.estatistica.contasEncontradas, 2);
    ASSERT_EQ(notas.size(), 1);
    EXPECT_EQ(notas[0].first, 3);
    EXPECT_EQ(notas[0].second, "Chave Tít(0) não encontrado!");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = 2").toInt(),
              2);
    EXPECT_EQ(
        valor("SELECT SEQUENCIAL_CONTA_CORRENTE FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = 2").toInt(),
        ContaBradesco);

    // Again into the same return: the user is asked; "No" keeps the lines, "Yes" replaces them.
    retorno::PedidoImportacao de_novo;
    // Names the existing return 2 instead of an account, so the import must ask before overwriting
    // its rows.
    de_novo.sequencialRetorno = 2;
    de_novo.arquivo = arquivo("CB2.RET", {cabecalhoBradesco(), l2.linha()});
    dialogos->respostas = {BotaoNao};
    // Answering No marks the result as refused and leaves both earlier rows in place.
    EXPECT_TRUE(retorno::importarRetorno(*con, de_novo).recusado);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = 2").toInt(),
              2);
    dialogos->respostas = {BotaoSim};
    // Answering Yes replaces the rows with the single detail from CB2.RET.
    EXPECT_FALSE(retorno::importarRetorno(*con, de_novo).recusado);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = 2").toInt(),
              1);
    EXPECT_TRUE(
        dialogos->exibidas.last().texto.startsWith("Deseja realmente sobrepor os registros já carregados?"));

    // An account of the bank with its own reader: the reader comes from the account.
    executar("UPDATE NORVA_FIN.CONTA_CORRENTE SET RETORNO_COBRANCA_ELETRONICA = "
             "'ex_importa_retorno_cobranca_athena'"
             " WHERE SEQUENCIAL_CONTA_CORRENTE = 100");
    // The account's own reader name wins over the bank's.
    de_novo.substituir = true;
    EXPECT_EQ(retorno::importarRetorno(*con, de_novo).leitor, "ex_importa_retorno_cobranca_athena");

    // No reader for the bank: the window's message, and the staged lines stay.
    executar("UPDATE NORVA_FIN.CONTA_CORRENTE SET RETORNO_COBRANCA_ELETRONICA = NULL");
    // The bank now names a reader that does not exist. The import aborts with an error dialog and
    // the staged row is kept.
    executar("UPDATE NORVA_FIN.BANCO SET RETORNO_COBRANCA_ELETRONICA = 'ex_importa_retorno_cobranca_nenhum'");
    dialogos->exibidas.clear();
    EXPECT_THROW(retorno::importarRetorno(*con, de_novo), Abort);
    ASSERT_EQ(dialogos->exibidas.size(), 1);
    EXPECT_EQ(dialogos->exibidas[0].texto, "Não foi possível Importar os títulos do arquivo retorno!");
    EXPECT_EQ(dialogos->exibidas[0].tipo, erro);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = 2").toInt(),
              1);

    // A return marked as excluded, or one that does not exist, ends in Erro rather than an import.
    executar("UPDATE NORVA_FIN.RETORNO SET EXCLUIDO = 1 WHERE SEQUENCIAL_RETORNO = 2");
    EXPECT_THROW(retorno::importarRetorno(*con, de_novo), Erro);
    de_novo.sequencialRetorno = 77;
    EXPECT_THROW(retorno::importarRetorno(*con, de_novo), Erro);
}

// Instantiates every TEST_P of the fixture once for each engine.
INSTANCIAR_MOTORES(LeitoresRetorno);

} // namespace
