// Every built reader on a small return of its own (header, the detail types it stages, trailer), each
// built here from the reader's position rows, on both engines.
#include "fixture_retorno.h"
#include "retorno/despacho.h"
#include "retorno/leitor_cnab400.h"
#include "session/consulta.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

using namespace cobranca;
using namespace teste_retorno;

namespace {

// An inclusive, 1-based span of a 400-character line; its width is ate − de + 1.
struct Posicoes {
    int de, ate;
};

// A reader's positions, as its layout table gives them.
struct LeitorCaso {
    // The export name resolved by leitorRetorno, which also names the reader's entry in
    // retorno::leitoresCnab400().
    const char* exportacao;
    // Also written into the trailer from position 5.
    const char* banco; // of the header, 77–79
    const char* tipos; // detail record types staged
    // The expected seu número is read back from the built line, not given. The other spans place
    // the fixed values the test expects back.
    Posicoes seuNumero, chaveConta, chaveTitulo, nossoNumero, ocorrencia, movimento, pago, linha;
};

// The Bradesco layout, which most of the readers share.
LeitorCaso bradesco(const char* exportacao, const char* banco, Posicoes nossoNumero = {71, 81},
                    const char* tipos = "1") {
    // Bradesco spans: seu número is the whole control field 38–62, with the account key in 38–47
    // and the title key in 48–62. Only nosso número (default 71–81) and the staged types vary.
    return {exportacao,  banco,      tipos,      {38, 62},   {38, 47},  {48, 62},
            nossoNumero, {109, 110}, {111, 116}, {254, 266}, {395, 400}};
}

// The itau spans put seu número at 117–126, outside the control field, so it stays all 'S'. Nosso
// número sits at 63–70.
LeitorCaso itau(const char* exportacao, const char* banco) {
    return {exportacao, banco,      "1",        {117, 126}, {38, 47},  {48, 62},
            {63, 70},   {109, 110}, {111, 116}, {254, 266}, {395, 400}};
}

// One case per reader covered here. The count check in CadaLeitorComUmRetornoSeu fails when a
// reader is added without a row.
const LeitorCaso kCasos[] = {
    bradesco("ex_importa_retorno_cobranca_bradesco", "237"),
    bradesco("ex_importa_retorno_cobranca_athena", "237"),
    bradesco("ex_importa_retorno_cobranca_bocombbm", "107", {71, 82}),
    bradesco("ex_importa_retorno_cobranca_finaxis", "094"),
    bradesco("ex_importa_retorno_cobranca_ouribank", "712"),
    bradesco("ex_importa_retorno_cobranca_qi_quata", "329"),
    bradesco("ex_importa_retorno_cobranca_uy3", "457"),
    bradesco("ex_importa_retorno_cobranca_sulinvest", "237"),
    bradesco("ex_importa_retorno_cobranca_vale_cred", "237"),
    bradesco("ex_importa_retorno_RedFactoring", "237"),
    bradesco("ex_importa_retorno_cobranca_sifra_opiniao", "348", {127, 141}),
    {"ex_importa_retorno_cobranca_brasil",
     "001",
     "7",
     {39, 63},
     {39, 48},
     {49, 63},
     {64, 80},
     {109, 110},
     {111, 116},
     {254, 266},
     {395, 400}},
    {"ex_importa_retorno_cobranca_fidcs_exodus",
     "001",
     "1",
     {38, 62},
     {38, 47},
     {48, 62},
     {63, 77},
     {109, 110},
     {111, 116},
     {254, 266},
     {395, 400}},
    itau("ex_importa_retorno_cobranca_itau_jan00", "341"),
    itau("ex_importa_retorno_cobranca_ubspactual", "208"),
    bradesco("ex_importa_retorno_cobranca_fibra", "224", {63, 70}),
    bradesco("ex_importa_retorno_cobranca_fibrav3", "224", {63, 70}),
    bradesco("ex_importa_retorno_cobranca_fibrav4", "224", {63, 73}),
    bradesco("ex_importa_retorno_cobranca_industrial_brasil", "604", {127, 134}),
    {"ex_importa_retorno_cobranca_pine",
     "643",
     "1",
     {117, 126},
     {38, 47},
     {48, 62},
     {63, 76},
     {109, 110},
     {111, 116},
     {254, 266},
     {395, 400}},
    bradesco("ex_importa_retorno_cobranca_rendimento", "633", {95, 107}),
    bradesco("ex_importa_retorno_cobranca_santander", "033", {63, 70}),
    bradesco("ex_importa_retorno_cobranca_banespa", "033", {63, 70}),
    bradesco("ex_importa_retorno_cobranca_safra", "422", {63, 70}),
    bradesco("ex_importa_retorno_cobranca_safrav1", "422", {63, 70}),
    bradesco("ex_importa_retorno_cobranca_daycoval", "707", {63, 70}),
    bradesco("ex_importa_retorno_cobranca_daycoval_102018", "707", {95, 107}),
    {"ex_importa_retorno_cobranca_sicoob",
     "756",
     "1",
     {38, 62},
     {38, 47},
     {48, 62},
     {63, 73},
     {109, 110},
     {111, 116},
     {254, 266},
     {395, 400}},
    bradesco("ex_importa_retorno_cobranca_abc_brasil", "246", {95, 107}),
    // The return's own bank: the register's, 237 in these cases.
    bradesco("ex_importa_retorno_cobranca_correspondente_autbank", "237", {63, 70}),
    bradesco("ex_importa_retorno_cobranca_sofisa", "637", {95, 107}, "178"),
    bradesco("ex_importa_retorno_cobranca_sofisa_v2", "637", {95, 107}, "178"),
    {"ex_importa_retorno_cobranca_cruzeirodosul",
     "229",
     "1",
     {117, 126},
     {38, 47},
     {48, 62},
     {63, 74},
     {109, 110},
     {111, 116},
     {254, 266},
     {395, 400}},
    bradesco("ex_importa_retorno_cobranca_prosper", "638", {63, 74}),
    {"ex_importa_retorno_cobranca_kobold",
     "341",
     "1",
     {139, 148},
     {31, 40},
     {41, 55},
     {63, 72},
     {109, 110},
     {111, 116},
     {253, 265},
     {395, 400}},
    // Trend Bank reads its seu número from 31–62; the staging column holds 25 characters, which is what
    // the remittance writes there (the keys), the rest blank.
    {"ex_importa_retorno_cobranca_trend_bank",
     "237",
     "1",
     {31, 55},
     {31, 40},
     {41, 55},
     {63, 72},
     {109, 110},
     {111, 116},
     {253, 265},
     {395, 400}},
    bradesco("ex_importa_retorno_cobranca_factoring_na", "237", {63, 79}),
    bradesco("ex_importa_retorno_cobranca_creditpartners", "237", {63, 79}),
    bradesco("ex_importa_retorno_cobranca_hsbc", "399", {63, 73}),
    bradesco("ex_importa_retorno_cobranca_unibanco", "409", {63, 72}),
    bradesco("ex_importa_retorno_cobranca_citibank", "745", {65, 76}, "178"),
    {"ex_importa_retorno_cobranca_votorantim",
     "655",
     "1",
     {38, 62},
     {38, 47},
     {48, 62},
     {63, 72},
     {101, 102},
     {111, 116},
     {254, 266},
     {395, 400}},
    bradesco("ex_importa_retorno_cobranca_banconordeste", "004", {63, 70}),
    bradesco("ex_importa_retorno_cobranca_indusval", "653", {63, 82}),
    itau("ex_importa_retorno_cobranca_voiter", "653"),
    bradesco("ex_importa_retorno_cobranca_banestes", "021", {127, 134}),
    bradesco("ex_importa_retorno_cobranca_bic", "320", {127, 134}, "178"),
    bradesco("ex_importa_retorno_cobranca_rural", "453", {63, 69}),
    // The control field the remittance compresses to 21 characters: account key 38–45, title key 46–58.
    {"ex_importa_retorno_cobranca_paulista",
     "611",
     "1",
     {38, 58},
     {38, 45},
     {46, 58},
     {59, 69},
     {109, 110},
     {111, 116},
     {254, 266},
     {395, 400}},
};

// Zero-pads v to the span width: digitos(12345, {71, 81}) is "00000012345". A value longer than
// the span is returned whole, since rightJustified does not truncate by default.
QString digitos(qint64 v, Posicoes p) {
    return QString::number(v).rightJustified(p.ate - p.de + 1, u'0');
}

// No members of its own; INSTANCIAR_MOTORES at the end runs its tests on each engine.
class LeitoresTabela : public FixtureRetorno {};

TEST_P(LeitoresTabela, CadaLeitorComUmRetornoSeu) {
    // Every reader of a CNAB 400 item but those that take the account from the whole file, which have tests
    // of their own (the generic CNAB 240 reader has no CNAB 400 item).
    const auto& leitores = retorno::leitoresCnab400();
    // The readers with contaDoArquivo false, less the one generic CNAB 240 reader, must match the
    // number of cases exactly.
    EXPECT_EQ(std::size(kCasos), size_t(std::count_if(leitores.begin(), leitores.end(),
                                                      [](const auto& d) { return !d.contaDoArquivo; })) -
                                     1);
    for (const LeitorCaso& c : kCasos) {
        SCOPED_TRACE(c.exportacao);
        // Clears staging, so linhasGravadas() below holds only this case's rows.
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        Linha400 cabecalho(u'0');
        cabecalho.em(2, "2RETORNO01COBRANCA").em(77, QLatin1String(c.banco)).numero(395, 400, 1);
        QStringList linhas{cabecalho};
        // Starts at 1 for the header, so the first detail is 2 and the trailer takes the number
        // after the last detail.
        int sequencia = 1;
        QStringList seusNumeros;
        // One detail per character of tipos, using the character as the record type: "178" yields
        // lines of types 1, 7 and 8.
        for (const char* t = c.tipos; *t; ++t) {
            Linha400 d{QLatin1Char(*t)};
            d.em(c.nossoNumero.de, digitos(12345, c.nossoNumero));
            // Filled with 'S' before the keys are written, so the keys overwrite any overlap. With
            // the itau spans nothing overlaps and the field stays all S.
            d.em(c.seuNumero.de, QString(u'S').repeated(c.seuNumero.ate - c.seuNumero.de + 1));
            d.em(c.chaveConta.de, digitos(ContaBradesco, c.chaveConta));
            d.em(c.chaveTitulo.de, digitos(TituloSimples, c.chaveTitulo));
            d.em(c.ocorrencia.de, "02").em(c.movimento.de, "150324");
            // Paid is 9750 cents, expected back as 97.5. The sequence is pre-incremented.
            d.em(c.pago.de, digitos(9750, c.pago)).em(c.linha.de, digitos(++sequencia, c.linha));
            linhas << d;
            // The keys of the control field fall inside the seu número of most layouts.
            seusNumeros << QString(d).mid(c.seuNumero.de - 1, c.seuNumero.ate - c.seuNumero.de + 1).trimmed();
        }
        Linha400 trailer(u'9');
        // "201" goes from position 2 and the header's bank code from 5; the trailer takes the next
        // sequence number.
        trailer.em(2, "201").em(5, QLatin1String(c.banco)).numero(395, 400, ++sequencia);
        linhas << trailer;

        // Every case uses window bank 237 and ContaSemValidacao, whatever bank the header carries.
        auto f = frame(237, ContaSemValidacao);
        f->ArquivoImportado = arquivo("RET1.RET", linhas);
        TF_ArquivoRetornoDetalhe* form = f.get();
        leitorRetorno(QLatin1String(c.exportacao))(&form);
        // No dialog means the header, the lines and the bank were all accepted.
        EXPECT_TRUE(dialogos->exibidas.isEmpty());

        const QList<QVariantMap> rows = linhasGravadas();
        // One staged row per detail line written, that is, per character of tipos.
        ASSERT_EQ(rows.size(), int(strlen(c.tipos)));
        for (int i = 0; i < rows.size(); ++i) {
            const QVariantMap& r = rows[i];
            EXPECT_EQ(r["LINHA"].toInt(), i + 2);
            EXPECT_EQ(r["SEU_NUMERO"].toString(), seusNumeros[i]);
            EXPECT_EQ(r["NOSSO_NUMERO"].toString(), digitos(12345, c.nossoNumero));
            EXPECT_EQ(r["SEQUENCIAL_TITULO_RECEBER"].toInt(), TituloSimples);
            // The account key written into the control field comes back as the original account.
            EXPECT_EQ(r["SEQUENCIAL_CONTA_ORIGINAL"].toInt(), ContaBradesco);
            EXPECT_EQ(r["CODIGO_OCORRENCIA"].toInt(), 2);
            EXPECT_EQ(paraData(r["DATA_MOVIMENTO"]), QDate(2024, 3, 15));
            EXPECT_DOUBLE_EQ(r["VALOR_PAGO"].toDouble(), 97.5);
            // An empty note means no field failed to parse.
            EXPECT_TRUE(r["OBS_IMPORTACAO"].toString().isEmpty())
                << r["OBS_IMPORTACAO"].toString().toStdString();
        }
    }
}

// Files a reader must not stage: refused before anything is staged, with what was found.
TEST_P(LeitoresTabela, ArquivoQueNaoEhRetornoDoBancoEhRecusado) {
    // A well-formed Bradesco detail reused across cases, so each refusal comes from the header, a
    // bad character, an empty file or a short line.
    const QString detalhe = DetalheBradesco().linha();
    auto cabecalhoDe = [](const char* inicio, const char* banco) {
        Linha400 l(u'0');
        l.em(1, QLatin1String(inicio)).em(77, QLatin1String(banco)).numero(395, 400, 1);
        return QString(l);
    };
    // Index 49 is position 50, since the message counts from 1.
    QString comControle = detalhe;
    comControle[49] = QChar(0x01);
    // Index 199 is position 200.
    QString comNulo = detalhe;
    comNulo[199] = QChar(0);
    // Each case has a name for the trace, the file's lines, and the reason appended after the
    // fixed first sentence.
    struct Caso {
        const char* nome;
        QStringList linhas;
        const char16_t* motivo;
    } casos[] = {
        {"remessa",
         {cabecalhoDe("01REMESSA01COBRANCA", "237"), detalhe, trailer(3)},
         u"O cabeçalho é de \"1REMESSA\" (posições 2 a 9), não de \"2RETORNO\"."},
        {"outro banco",
         {cabecalhoDe("02RETORNO01COBRANCA", "341"), detalhe, trailer(3)},
         u"O cabeçalho é do banco \"341\" (posições 77 a 79)."},
        {"banco em branco",
         {cabecalhoDe("02RETORNO01COBRANCA", "   "), detalhe, trailer(3)},
         u"O cabeçalho é do banco \"   \" (posições 77 a 79)."},
        {"sem cabeçalho",
         {detalhe, trailer(2)},
         u"A primeira linha não é um registro de cabeçalho (tipo \"1\")."},
        {"caractere de controle",
         {cabecalhoBradesco(), detalhe, comControle, trailer(4)},
         u"A linha 3 tem caracteres de controle ou binários (posição 50)."},
        {"binário",
         {cabecalhoBradesco(), comNulo, trailer(3)},
         u"A linha 2 tem caracteres de controle ou binários (posição 200)."},
        {"marca de fim no meio",
         {cabecalhoBradesco(), detalhe, QStringLiteral("\x1A"), trailer(4)},
         u"A linha 3 tem caracteres de controle ou binários (posição 1)."},
        {"vazio", {}, u"O arquivo está vazio."},
        {"cortado no meio de um detalhe",
         {cabecalhoBradesco(), detalhe, detalhe.left(294)},
         u"A linha 3 tem 294 caracteres e o detalhe vai até a posição 400: o arquivo pode estar incompleto."},
    };
    // Every case must throw Abort, stage nothing and show exactly one alert.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos->exibidas.clear();
        // Each case gets its own frame with the fixture's defaults.
        auto f = frame();
        f->ArquivoImportado = arquivo("CB1.RET", c.linhas);
        TF_ArquivoRetornoDetalhe* form = f.get();
        EXPECT_THROW(leitorRetorno(QStringLiteral("ex_importa_retorno_cobranca_bradesco"))(&form), Abort);
        EXPECT_TRUE(linhasGravadas().isEmpty());
        ASSERT_EQ(dialogos->exibidas.size(), 1);
        // The reason follows a carriage return after the fixed sentence naming the bank.
        EXPECT_EQ(dialogos->exibidas[0].texto,
                  QStringLiteral("Arquivo não é um retorno do Banco Bradesco.\r") +
                      QString::fromUtf16(c.motivo));
        EXPECT_EQ(dialogos->exibidas[0].tipo, alerta);
    }
    // The end-of-file mark of old systems on the last line is no binary content.
    dialogos->exibidas.clear();
    auto f = frame();
    // The 0x1A mark after the trailer is accepted, and the single detail is staged.
    f->ArquivoImportado =
        arquivo("CB1.RET", {cabecalhoBradesco(), detalhe, trailer(3), QStringLiteral("\x1A")});
    TF_ArquivoRetornoDetalhe* form = f.get();
    leitorRetorno(QStringLiteral("ex_importa_retorno_cobranca_bradesco"))(&form);
    EXPECT_TRUE(dialogos->exibidas.isEmpty());
    EXPECT_EQ(linhasGravadas().size(), 1);
}

// A money field with a sign or an exponent, or a date that is no date, is noted on the line, and the line
// does not settle; the amount is not taken as something else.
TEST_P(LeitoresTabela, ValorOuDataInvalidosFicamNaObservacaoENaoLiquidam) {
    // Four Bradesco details: one valid, then one each with a bad paid value, a bad fee and a bad
    // date.
    DetalheBradesco boa;
    DetalheBradesco negativo;
    negativo.sequencia = 3;
    DetalheBradesco expoente;
    expoente.sequencia = 4;
    DetalheBradesco data;
    // In the DDMMYY form used by these lines, this is the 31st of February.
    data.movimento = "310299";
    data.sequencia = 5;
    QString linhaNegativo = negativo.linha();
    // QString::replace counts from 0, so index 253 covers positions 254–266, the paid value, now
    // with a leading sign.
    linhaNegativo.replace(253, 13, "-000000000100");
    QString linhaExpoente = expoente.linha();
    // Index 175 covers 176–188, the first fee field, now holding an exponent.
    linhaExpoente.replace(175, 13, "0000000001E10");
    auto f = frame();
    // trailer(6) covers the header, four details and the trailer.
    f->ArquivoImportado = arquivo("CB1.RET", {cabecalhoBradesco(), boa.linha(), linhaNegativo, linhaExpoente,
                                              data.linha(), trailer(6)});
    TF_ArquivoRetornoDetalhe* form = f.get();
    leitorRetorno(QStringLiteral("ex_importa_retorno_cobranca_bradesco"))(&form);
    const QList<QVariantMap> rows = linhasGravadas();
    // Invalid fields do not drop a line: all four details are staged.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0]["EXECUTA_MOV_BANCARIO"].toInt(), 1);
    EXPECT_TRUE(rows[0]["OBS_IMPORTACAO"].toString().isEmpty());
    struct {
        const char16_t* nota;
    } esperado[] = {
        {u"Valor inválido nas posições 254 a 266: \"-000000000100\"."},
        {u"Valor inválido nas posições 176 a 188: \"0000000001E10\"."},
        {u"Data inválida nas posições 111 a 116: \"310299\"."},
    };
    // Rows 1 to 3 must not settle, and their note must end with the field's text; endsWith allows
    // other text before it.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(rows[i]["EXECUTA_MOV_BANCARIO"].toInt(), 0) << i;
        EXPECT_TRUE(rows[i]["OBS_IMPORTACAO"].toString().endsWith(QString::fromUtf16(esperado[i - 1].nota)))
            << rows[i]["OBS_IMPORTACAO"].toString().toStdString();
    }
    // The refused amount stages as 0 and the bad date as null, rather than as another reading of
    // the characters.
    EXPECT_DOUBLE_EQ(rows[1]["VALOR_PAGO"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows[2]["VALOR_DESPESA"].toDouble(), 0);
    EXPECT_TRUE(rows[3]["DATA_MOVIMENTO"].isNull());
}

// Runs every TEST_P of LeitoresTabela once per engine.
INSTANCIAR_MOTORES(LeitoresTabela);

} // namespace
