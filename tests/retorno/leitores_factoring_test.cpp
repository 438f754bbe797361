// The factoring readers on both engines: Kobold's own positions, its two-part discount and whole
// four-character codes; Trend Bank's title key taken as the title and its codes under the occurrence
// text; Factoring NA's credit date; Credit Partners' title found by the company's identifier.
#include "fixture_retorno.h"
#include "retorno/despacho.h"
#include "retorno/leitor_cnab400.h"
#include "session/consulta.h"

#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

// A detail line: the occurrence, its date and whatever else a case writes into it.
struct Detalhe {
    // Written as two digits at 109–110; 6 is the default, and most cases leave it.
    int ocorrencia = 6;
    // Pairs of start position and text, written in this order after the fixed fields. A later pair
    // at the same position overwrites an earlier one.
    std::vector<std::pair<int, QString>> campos;

    // Builds one 400-character detail line. It sets record type '1', the occurrence, the
    // occurrence date 150324 at 111 (the DATA_MOVIMENTO the tests expect), the case's fields, and
    // then `sequencia` at 395–400.
    QString linha(int sequencia) const {
        Linha400 l(u'1');
        l.numero(109, 110, ocorrencia).em(111, "150324");
        // Written last among the fields, so a case can overwrite anything before 395. The test
        // `semTitulo` relies on this to replace the title key at 41.
        for (const auto& [de, texto] : campos) l.em(de, texto);
        l.numero(395, 400, sequencia);
        return l;
    }
};

// Builds the header with type '0', the return literal at 2, the bank code at 77 and the file date
// at 95.
QString cabecalho(const char* banco, const QString& credito = QString()) {
    Linha400 l(u'0');
    l.em(2, "2RETORNO01COBRANCA").em(77, QLatin1String(banco)).em(95, "150324").numero(395, 400, 1);
    // The header credit date goes at 296 only when one is given; Factoring NA falls back to it for
    // a blank detail date.
    if (!credito.isEmpty()) l.em(296, credito);
    return l;
}

// Zero-pads on the left, so numero(13, 999) gives "0000000000999". A value wider than `largura` is
// kept whole, not cut.
QString numero(int largura, qint64 valor) {
    return QString::number(valor).rightJustified(largura, u'0');
}

class LeitoresFactoring : public FixtureRetorno {
protected:
    // Stages one file of header, details and trailer through the named reader and returns the rows
    // it recorded. The layout defaults to item 1.
    QList<QVariantMap> ler(const char* leitor, const char* banco, const std::vector<Detalhe>& detalhes,
                           int layout = 1, const QString& creditoCabecalho = QString()) {
        // Clears earlier rows so the returned list holds only this read, since the tests read
        // several times each.
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        QStringList linhas{cabecalho(banco, creditoCabecalho)};
        // Each line's sequence is its 1-based position in the file: the header is 1, the first
        // detail 2, and so on. The trailer continues the count.
        for (const Detalhe& d : detalhes) linhas << d.linha(linhas.size() + 1);
        linhas << trailer(linhas.size() + 1);
        // The frame is always on bank 237. The `banco` argument reaches only the header's position
        // 77.
        auto f = frame(237, ContaSemValidacao);
        f->ArquivoImportado = arquivo("RET1.RET", linhas);
        f->rgLayout = layout;
        TF_ArquivoRetornoDetalhe* form = f.get();
        // The short reader name is prefixed, so "kobold" becomes
        // "ex_importa_retorno_cobranca_kobold".
        leitorRetorno(QString::fromLatin1("ex_importa_retorno_cobranca_") + QLatin1String(leitor))(&form);
        return linhasGravadas();
    }
    // Sets the bank code of TituloSimples, which the Credit Partners case needs for its search by
    // nosso número.
    void bancoDoTitulo(int banco) {
        executar("UPDATE NORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = :B WHERE SEQUENCIAL_TITULO_RECEBER = :T",
                 {{"B", banco}, {"T", int(TituloSimples)}});
    }
};

// Kobold's keys, seu número, amounts and credit date at its own positions; no fees whatever 176–188
// hold; the paid value as it stands.
TEST_P(LeitoresFactoring, KoboldCampoACampo) {
    Detalhe d;
    // The value 999 at 176 must not show up as a fee. The amounts at 227, 240 and 253 are in
    // hundredths.
    d.campos = {{23, "00000000"},
                {31, numero(10, ContaBradesco)},
                {41, numero(15, TituloSimples)},
                {63, "0000012345"},
                {139, "DOC-5001"},
                {176, numero(13, 999)},
                {227, numero(13, 500)},
                {240, numero(13, 250)},
                {253, numero(13, 9750)},
                {279, "190324"}};
    // A line whose title is not found keeps the discount the file gives.
    Detalhe semTitulo = d;
    // Pushed after the original key at 41, so the zero title overwrites it and the title is not
    // found.
    semTitulo.campos.push_back({41, numero(15, 0)});
    semTitulo.campos.push_back({63, "0000099999"});
    const QList<QVariantMap> rows = ler("kobold", "341", {d, semTitulo});
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap& r = rows[0];
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
    EXPECT_EQ(r["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(r["SEQUENCIAL_CONTA_ORIGINAL"].toInt(), ContaBradesco);
    EXPECT_EQ(r["SEU_NUMERO"].toString(), "DOC-5001");
    EXPECT_EQ(r["NOSSO_NUMERO"].toString(), "0000012345");
    EXPECT_TRUE(r["CODIGO_EMPRESA_BANCO"].isNull());
    // It must be zero and not null, whatever 176–188 hold.
    EXPECT_DOUBLE_EQ(r["VALOR_DESPESA"].toDouble(), 0);
    EXPECT_FALSE(r["VALOR_DESPESA"].isNull());
    // 9750 at 253 becomes 97.5, with nothing added to it.
    EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 97.5);
    EXPECT_EQ(paraData(r["DATA_CREDITO"]), QDate(2024, 3, 19));
    EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2024, 3, 15));
    EXPECT_EQ(r["EXECUTA_MOV_BANCARIO"].toInt(), 1);
    EXPECT_EQ(rows[1]["SEQUENCIAL_TITULO_RECEBER"].toInt(), 0);
    // 7.5 is the two discount parts at 227 and 240 added: (500 + 250) / 100.
    EXPECT_DOUBLE_EQ(rows[1]["VALOR_DESCONTO"].toDouble(), 7.5);
}

// The field 302–305 is one code, compared whole: texts keep their leading tab, blank and " *" ending.
TEST_P(LeitoresFactoring, KoboldCodigoInteiroDeQuatroCaracteres) {
    // Each case is the occurrence, the raw four characters at 302, the expected reason text and
    // whether the row settles.
    const struct {
        int ocorrencia;
        const char* campo;
        const char16_t* texto;
        int liquida;
    } casos[] = {
        {3, "0002", u"Código do registro de detalhe inválido", 0},
        {3, "0003", u"\tCódigo de ocorrência inválido", 0},
        {9, "0039", u" \tPedido de protesto não permitido para o título", 0},
        {10, "0101", u"\tCGC ou CPF inválido *", 1},
        {66, "9011", u"\tRegistro inválido * ", 1},
        {3, "02  ", u"", 0},
        {3, "2   ", u"", 0},
    };
    std::vector<Detalhe> detalhes;
    for (const auto& c : casos) {
        Detalhe d;
        d.ocorrencia = c.ocorrencia;
        // Only 302 is written. The cases "02  " and "2   " show that a shorter code padded with
        // blanks does not match "0002" and gives an empty text.
        d.campos = {{302, QString::fromLatin1(c.campo)}};
        detalhes.push_back(d);
    }
    const QList<QVariantMap> rows = ler("kobold", "341", detalhes);
    // One row per case in the same order, so rows[i] is checked against casos[i] below.
    ASSERT_EQ(rows.size(), int(std::size(casos)));
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(casos[i].campo);
        EXPECT_EQ(rows[i]["MOTIVO_REJEICAO"].toString(), QString::fromUtf16(casos[i].texto));
        EXPECT_EQ(rows[i]["EXECUTA_MOV_BANCARIO"].toInt(), casos[i].liquida);
    }
}

TEST_P(LeitoresFactoring, AvisosDeNomeEDeLayout) {
    // These checks call the reader object directly, with no file read. The Kobold text names the
    // bank and adds "ou na Conta".
    EXPECT_EQ(retorno::leitorCnab400("ex_importa_retorno_cobranca_kobold")->mensagemNome(),
              "Nome do arquivo fora do padrão para o Banco Itaú .\rVerifique os prefixos e extensões de "
              "retorno, cadastrados no Banco ou na Conta.");
    EXPECT_EQ(retorno::leitorCnab400("ex_importa_retorno_cobranca_trend_bank")->mensagemNome(),
              "Nome do arquivo fora do padrão para a Factoring TrendBank.\rVerifique os prefixos e extensões "
              "de retorno, cadastrados no Banco.");
    for (const char* leitor : {"kobold", "trend_bank", "factoring_na", "creditpartners"}) {
        SCOPED_TRACE(leitor);
        // Kobold is fed a header of bank 341 and the others one of 237, while the frame stays on
        // 237.
        const char* banco = QByteArray(leitor) == "kobold" ? "341" : "237";
        // Cleared for each reader, so the count at the layout-0 check sees only this reader's
        // message.
        dialogos->exibidas.clear();
        // Item 2 stages nothing and shows nothing. Item 0 below also stages nothing but shows one
        // message that CNAB240 is not available.
        EXPECT_TRUE(ler(leitor, banco, {Detalhe{}}, 2).isEmpty());
        EXPECT_TRUE(dialogos->exibidas.isEmpty());
        EXPECT_TRUE(ler(leitor, banco, {Detalhe{}}, 0).isEmpty());
        ASSERT_EQ(dialogos->exibidas.size(), 1);
        EXPECT_TRUE(dialogos->exibidas[0].texto.startsWith("Layout \"CNAB240\" não disponível para "));
    }
}

// The title key of 41–55 is the title itself; its codes are read under the occurrence's two characters.
TEST_P(LeitoresFactoring, TrendBank) {
    Detalhe d;
    d.ocorrencia = 3;
    // The key at 31 holds the 10-digit account and then the 15-digit title, so 41–55 carry the
    // title number.
    d.campos = {{31, numero(10, ContaBradesco) + numero(15, TituloSimples)},
                {63, "0000012345"},
                {176, numero(13, 999)},
                {253, numero(13, 9750)},
                {279, "190324"},
                {302, "0003"}};
    Detalhe liquidado = d;
    liquidado.ocorrencia = 6;
    Detalhe caucionada = liquidado;
    // Entry 0 is the key at 31. The account becomes ContaCaucionada and the title 987654, which is
    // not registered.
    caucionada.campos[0] = {31, numero(10, ContaCaucionada) + numero(15, 987654)};
    const QList<QVariantMap> rows = ler("trend_bank", "237", {d, liquidado, caucionada});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(rows[0]["SEU_NUMERO"].toString(), numero(10, ContaBradesco) + numero(15, TituloSimples));
    EXPECT_EQ(rows[0]["SEQUENCIAL_CONTA_ORIGINAL"].toInt(), ContaBradesco);
    // Code "0003" at 302 under occurrence 3 gives this text; the same code under occurrence 6 (row
    // 1) gives none.
    EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(), "Código de Ocorrência inválido");
    EXPECT_EQ(rows[0]["EXECUTA_MOV_BANCARIO"].toInt(), 0);
    EXPECT_DOUBLE_EQ(rows[0]["VALOR_DESPESA"].toDouble(), 0);
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 19));
    EXPECT_EQ(rows[1]["MOTIVO_REJEICAO"].toString(), "");
    EXPECT_EQ(rows[1]["EXECUTA_MOV_BANCARIO"].toInt(), 1);
    // A key that names no title is a title not found, the line kept.
    EXPECT_EQ(rows[2]["SEQUENCIAL_TITULO_RECEBER"].toInt(), 0);
    // The occurrence date 150324 from 111 wins here over the 190324 written at 279.
    EXPECT_EQ(paraData(rows[2]["DATA_CREDITO"]), QDate(2024, 3, 15));
}

// The credit date of 296–301; "000000" there or a caucionada account takes the occurrence date, a blank
// one the header's.
TEST_P(LeitoresFactoring, FactoringNaDataDeCredito) {
    auto linha = [](qint64 conta, const QString& credito) {
        Detalhe d;
        d.ocorrencia = 3;
        // The key takes 38–62 and the nosso número is 11 digits at 63. Expenses are at 176, the
        // paid amount at 254 and the reason code at 319.
        d.campos = {{38, numero(10, conta) + numero(15, TituloSimples)},
                    {63, "00000012345"},
                    {176, numero(13, 250)},
                    {254, numero(13, 9750)},
                    {296, credito},
                    {319, "0102"}};
        return d;
    };
    // The same as the first line except for occurrence 5. Row 4 is the only one expected to
    // settle.
    Detalhe liquida = linha(ContaBradesco, "190324");
    liquida.ocorrencia = 5;
    // The header credit date 200324 is what the blank date of row 3 falls back to.
    const QList<QVariantMap> rows =
        ler("factoring_na", "237",
            {linha(ContaBradesco, "190324"), linha(ContaBradesco, "000000"), linha(ContaCaucionada, "190324"),
             linha(ContaBradesco, "      "), liquida},
            1, "200324");
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(rows[0]["SEQUENCIAL_CONTA_ORIGINAL"].toInt(), ContaBradesco);
    EXPECT_EQ(rows[0]["NOSSO_NUMERO"].toString(), "00000012345");
    EXPECT_DOUBLE_EQ(rows[0]["VALOR_DESPESA"].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(rows[0]["VALOR_PAGO"].toDouble(), 97.5);
    // The four characters "0102" at 319 produce two reasons joined by ", ".
    EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(), "CEP Inválido, Estado Inválido");
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 19));
    EXPECT_EQ(paraData(rows[1]["DATA_CREDITO"]), QDate(2024, 3, 15));
    EXPECT_EQ(paraData(rows[2]["DATA_CREDITO"]), QDate(2024, 3, 15));
    EXPECT_EQ(paraData(rows[3]["DATA_CREDITO"]), QDate(2024, 3, 20));
    EXPECT_EQ(rows[0]["EXECUTA_MOV_BANCARIO"].toInt(), 0);
    EXPECT_EQ(rows[4]["EXECUTA_MOV_BANCARIO"].toInt(), 1);
}

// The company's identifier in 189–197 finds its title whatever 63–79 hold; a blank one leaves the
// search to the nosso número as a bank-341 number. The account comes from the key the remittance wrote
// at 38–47.
TEST_P(LeitoresFactoring, CreditPartnersLocalizadorDaFactoring) {
    // The title is stored as '777' while the file carries "000000777", and row 0 still finds it.
    executar("UPDATE NORVA_FIN.TITULO_RECEBER SET IDENTIFICADOR_TITULO_BANCO = '777' WHERE "
             "SEQUENCIAL_TITULO_RECEBER = :T",
             {{"T", int(TituloSimples)}});
    // Without bank 341 on the title, the second line, which relies on nosso número 12345, would
    // have no title to find.
    bancoDoTitulo(341);
    auto linha = [](int ocorrencia, const QString& identificador, const QString& nosso,
                    const QString& motivos) {
        Detalhe d;
        d.ocorrencia = ocorrencia;
        // 24 carries company code 123456. The key at 38 has a zero title part, so the title must
        // come from the identifier at 189 or the nosso número at 63.
        d.campos = {{24, "123456"},
                    {38, numero(10, ContaBradesco) + numero(15, 0)},
                    {63, nosso},
                    {117, "DOC-9"},
                    {189, identificador},
                    {241, numero(13, 300)},
                    {254, numero(13, 9750)},
                    {296, "190324"},
                    {378, motivos}};
        return d;
    };
    // The three lines are: an identifier that matches despite a wrong nosso número, a blank
    // identifier left to the nosso número, and an identifier naming no title.
    const QList<QVariantMap> rows =
        ler("creditpartners", "237",
            {linha(5, "000000777", "99999999", "62"), linha(75, "         ", "12345", "5354"),
             linha(6, "000000888", "99999999", "")});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(rows[0]["IDENTIFICADOR_TITULO_BANCO"].toString(), "000000777");
    EXPECT_EQ(rows[0]["CODIGO_EMPRESA_BANCO"].toInt(), 123456);
    EXPECT_EQ(rows[0]["SEQUENCIAL_CONTA_ORIGINAL"].toInt(), ContaBradesco);
    EXPECT_EQ(rows[0]["MOTIVO_REJEICAO"].toString(), "Baixa por ter sido Recomprado");
    EXPECT_EQ(rows[0]["EXECUTA_MOV_BANCARIO"].toInt(), 1);
    EXPECT_EQ(paraData(rows[0]["DATA_CREDITO"]), QDate(2024, 3, 19));
    EXPECT_EQ(rows[1]["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
    EXPECT_EQ(rows[1]["MOTIVO_REJEICAO"].toString(), "Título Recomprado, Título Faturizado");
    EXPECT_EQ(rows[2]["SEQUENCIAL_TITULO_RECEBER"].toInt(), 0);
    // 3.0 comes from 300 hundredths at 241.
    EXPECT_DOUBLE_EQ(rows[2]["VALOR_DESCONTO"].toDouble(), 3.0);
    EXPECT_EQ(rows[2]["EXECUTA_MOV_BANCARIO"].toInt(), 0);
}

// Instantiates the parameterized suite, so each TEST_P above runs once per engine.
INSTANCIAR_MOTORES(LeitoresFactoring);

} // namespace
