// Reading lines into values, reason texts and the reader catalogue (no database).
#include "cobranca/retorno.h"
#include "fixture_retorno.h"
#include "retorno/catalogo_retorno.h"
#include "retorno/despacho.h"
#include "retorno/leitor_cnab400.h"
#include "retorno/motivos.h"

#include <gtest/gtest.h>

// The reader as the host finds it by name; the test takes its address to compare.
COBRANCA_EXPORT void ex_importa_retorno_cobranca_bradesco(cobranca::TF_ArquivoRetornoDetalhe** form);

using namespace cobranca;
using namespace cobranca::retorno;
using teste_retorno::DetalheBradesco;
using teste_retorno::Linha400;

namespace {

// Looks up a reader's descriptor by its export name. It throws Erro when leitorCnab400 gives null,
// so a missing reader fails the test there instead of dereferencing null.
const DescritorLeitor& leitor(const char* nome) {
    const DescritorLeitor* d = leitorCnab400(QLatin1String(nome));
    if (!d) throw Erro(QStringLiteral("sem leitor %1").arg(QLatin1String(nome)));
    return *d;
}

// Pins the entry count of each of the three tables. Adding or dropping a row in the data breaks
// this test first.
TEST(MotivosRetorno, TabelasCompletas) {
    EXPECT_EQ(motivosBradesco().entradas(), 125);
    EXPECT_EQ(motivosFinaxis().entradas(), 125);
    EXPECT_EQ(motivosBancoDoBrasil().entradas(), 101);
}

// motivosEmPartes cuts the field into two-character codes and joins their texts with ", ". For
// example, "0017" becomes "00" (Ocorrência aceita) and "17", giving two texts. In "1799", 99 has
// no text but still gets its separator. In "9917", the unknown leading code adds nothing.
TEST(MotivosRetorno, BradescoEmPares) {
    const TabelaMotivos& t = motivosBradesco();
    struct {
        int ocorrencia;
        const char16_t* campo;
        const char16_t* texto;
    } casos[] = {
        {2, u"0017", u"Ocorrência aceita, Data de vencimento anterior a data de emissão"},
        // The separator comes before a code without a text.
        {2, u"1799", u"Data de vencimento anterior a data de emissão, "},
        {2, u"9917", u"Data de vencimento anterior a data de emissão"},
        {6, u"00", u""},
        // Pairs are taken after the whole field is trimmed.
        {2, u"      0017          ", u"Ocorrência aceita, Data de vencimento anterior a data de emissão"},
        {3, u"07", u"Agência/conta/Digito - |Inválido"},
        {27, u"42", u"Código para baixa/devolução via Telebradesco inválido"},
        {2, u"", u""},
        {2, u"0 17", u"Data de vencimento anterior a data de emissão"}, // "0" has no text, nothing before it
        {28, u"030408", u"Tarifa de sustação, Tarifa de protesto, Custas de protesto"},
    };
    // The streamed occurrence and field name the failing case, because the loop reports every case
    // under one test.
    for (const auto& c : casos)
        EXPECT_EQ(motivosEmPartes(t, c.ocorrencia, QStringView(c.campo)), QStringView(c.texto))
            << c.ocorrencia << " " << QString::fromUtf16(c.campo).toStdString();
    // The same occurrence and code read through the Finaxis table give that bank's own wording.
    EXPECT_EQ(motivosEmPartes(motivosFinaxis(), 27, u"42"),
              u"Código para baixa/devolução via Telefinaxis inválido");
    EXPECT_EQ(motivosEmPartes(motivosFinaxis(), 32, u"28"), u"Código de desconto via TeleFinaxis inválido");
    EXPECT_EQ(motivosEmPartes(motivosFinaxis(), 2, u"00"), u"Ocorrência aceita");
}

// motivoUnico reads the field as one code looked up under the occurrence. Code 90 has the same
// text under occurrences 9 and 20. Code 01 is listed but not for occurrence 4, so that case and
// the unknown or blank codes give "".
TEST(MotivosRetorno, BancoDoBrasilUmCodigoPorOcorrencia) {
    const TabelaMotivos& t = motivosBancoDoBrasil();
    struct {
        int ocorrencia;
        const char16_t* campo;
        const char16_t* texto;
    } casos[] = {
        {6, u"01", u"Liquidação Normal"},
        {15, u"09", u"Liquidação em Cartório"},
        {9, u"90", u"Automática"},
        {20, u"90", u"Automática"},
        {3, u"01", u"Identificacao invalida"},
        {2, u"00", u"Por meio Magnético/Teletransmissao"},
        {72, u"00", u"Transferencia de titulo de Cobrança Simples para Descontada"},
        {4, u"01", u""},
        {3, u"66", u""},
        {3, u"  ", u""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(motivoUnico(t, c.ocorrencia, QStringView(c.campo)), QStringView(c.texto));
}

// The despesa is the two expense fields summed in cents: (250 + 100) / 100 = 3.50. The pago is
// 9500 / 100 = 95.0. The seuNumero splits as ten digits, 0000000100, for chaveConta 100, then
// fifteen digits for chaveTitulo 5001. The movement date and l.linha come from the fixture's
// default fields.
TEST(LeituraLinhas, DetalheBradescoCampoACampo) {
    const DescritorLeitor& d = leitor("ex_importa_retorno_cobranca_bradesco");
    DetalheBradesco det;
    det.despesa1 = 250;
    det.despesa2 = 100;
    det.pago = 9500;
    det.ocorrencia = 2;
    det.motivos = "0017";
    det.nossoNumero = "0001234-5";
    EstadoLeitura e;
    LinhaDetalhe l;
    ASSERT_EQ(interpretarLinha(d, det.linha(), e, l, 2025), TipoLinha::Detalhe);
    EXPECT_EQ(l.seuNumero, "0000000100000000000005001");
    EXPECT_EQ(l.chaveConta, 100);
    EXPECT_EQ(l.chaveTitulo, 5001);
    EXPECT_EQ(l.nossoNumero, "0001234-5");
    EXPECT_EQ(l.numeroConta, 12345);
    EXPECT_EQ(l.identificacao, "00090123400123456");
    EXPECT_EQ(l.ocorrencia, 2);
    EXPECT_EQ(l.movimento, QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(l.despesa, 3.50);
    EXPECT_DOUBLE_EQ(l.pago, 95.0);
    EXPECT_EQ(l.motivo, u"Ocorrência aceita, Data de vencimento anterior a data de emissão");
    EXPECT_EQ(l.linha, 2);
    EXPECT_FALSE(l.tipoCobranca1.has_value());
}

// Each case reads a header with the date given, then a detail with movement 140324 and the credit
// field given. A blank credit field falls back to the header date. Zeros or an impossible day such
// as 310299 give no date. A nonzero caucionada value takes the movement date instead.
TEST(LeituraLinhas, DataDeCreditoBradesco) {
    const DescritorLeitor& d = leitor("ex_importa_retorno_cobranca_bradesco");
    struct {
        const char* cabecalho;
        const char* credito;
        double caucionada;
        QDate esperada;
    } casos[] = {
        {"150324", "      ", 0, QDate(2024, 3, 15)}, // blank field: the header's date
        {"150324", "000000", 0, {}},                 // only a blank field falls back
        {"150324", "180324", 0, QDate(2024, 3, 18)},
        {"", "      ", 0, {}},
        {"150324", "180324", 1, QDate(2024, 3, 14)}, // caucionada: the occurrence date
        {"150324", "310299", 0, {}},
    };
    // Fresh state for each case, so a header date read in one case cannot serve as the fallback in
    // the next.
    for (const auto& c : casos) {
        EstadoLeitura e;
        LinhaDetalhe l;
        // The header is read only for the date it leaves in e; its line type is not checked.
        interpretarLinha(d, teste_retorno::cabecalhoBradesco(c.cabecalho), e, l, 2025);
        DetalheBradesco det;
        det.movimento = "140324";
        det.credito = c.credito;
        ASSERT_EQ(interpretarLinha(d, det.linha(), e, l, 2025), TipoLinha::Detalhe);
        // value_or(QDate()) turns "no date" into an invalid QDate, so the {} cases compare equal.
        EXPECT_EQ(resolverDataCredito(d, l, e, c.caucionada, 2025).value_or(QDate()), c.esperada)
            << c.cabecalho << "/" << c.credito << "/" << c.caucionada;
    }
}

// For this reader a nonzero caucionada value takes the movement date. If the movement is zeros it
// takes the header date, and if both are zeros it keeps the credit field. Without caucionada, only
// the credit field counts, so zeros there give no date.
TEST(LeituraLinhas, DataDeCreditoBancoDoBrasil) {
    const DescritorLeitor& d = leitor("ex_importa_retorno_cobranca_brasil");
    struct {
        const char* cabecalho;
        const char* movimento;
        const char* credito;
        double caucionada;
        QDate esperada;
    } casos[] = {
        {"100915", "080915", "110915", 0, QDate(2015, 9, 11)}, {"100915", "080915", "000000", 0, {}},
        {"100915", "080915", "110915", 1, QDate(2015, 9, 8)},  // the movement date whatever 176–181 holds
        {"100915", "000000", "110915", 1, QDate(2015, 9, 10)}, // no movement: the header date
        {"000000", "000000", "110915", 1, QDate(2015, 9, 11)}, // header zeros: the credit field stays
        {"", "000000", "110915", 1, QDate(2015, 9, 11)},
    };
    for (const auto& c : casos) {
        EstadoLeitura e;
        LinhaDetalhe l;
        Linha400 cab(u'0');
        // Record type 0 with a 2 at position 2. The date at 95 is padded to six characters, so the
        // empty header case writes blanks there.
        cab.em(2, "2").em(95, QString::fromLatin1(c.cabecalho).leftJustified(6));
        interpretarLinha(d, cab, e, l, 2025);
        // Type 7 detail, with the movement date at 111 and the credit date at 176.
        Linha400 det(u'7');
        det.em(111, QString::fromLatin1(c.movimento)).em(176, QString::fromLatin1(c.credito));
        ASSERT_EQ(interpretarLinha(d, det, e, l, 2025), TipoLinha::Detalhe);
        EXPECT_EQ(resolverDataCredito(d, l, e, c.caucionada, 2025).value_or(QDate()), c.esperada)
            << c.cabecalho << "/" << c.movimento << "/" << c.credito << "/" << c.caucionada;
    }
}

// The trailer, a line whose first character is not the detail type, an empty line, and a Bradesco
// detail given to the reader that takes type 7 all come back Ignorada. None of them touch l.
TEST(LeituraLinhas, TiposDeRegistroELinhasCurtas) {
    const DescritorLeitor& bradesco = leitor("ex_importa_retorno_cobranca_bradesco");
    const DescritorLeitor& brasil = leitor("ex_importa_retorno_cobranca_brasil");
    EstadoLeitura e;
    LinhaDetalhe l;
    EXPECT_EQ(interpretarLinha(bradesco, teste_retorno::trailer(9), e, l), TipoLinha::Ignorada);
    EXPECT_EQ(interpretarLinha(bradesco, " 1", e, l), TipoLinha::Ignorada);
    EXPECT_EQ(interpretarLinha(bradesco, "", e, l), TipoLinha::Ignorada);
    EXPECT_EQ(interpretarLinha(brasil, DetalheBradesco().linha(), e, l), TipoLinha::Ignorada);
    // A short detail line reads its missing positions as empty.
    ASSERT_EQ(interpretarLinha(bradesco, DetalheBradesco().linha().left(62), e, l), TipoLinha::Detalhe);
    // left(62) keeps the seuNumero, so the title key still reads 5001. Every field past position
    // 62 reads as empty or zero, including the sequence behind l.linha.
    EXPECT_EQ(l.chaveTitulo, 5001);
    EXPECT_EQ(l.nossoNumero, "");
    EXPECT_EQ(l.ocorrencia, 0);
    EXPECT_FALSE(l.movimento.has_value());
    EXPECT_EQ(l.pago, 0);
    EXPECT_EQ(l.linha, 0);
    // A header shorter than its date field leaves the date empty.
    interpretarLinha(bradesco, "02RETORNO", e, l);
    EXPECT_EQ(e.dataCabecalho, "");
}

// The chained em and numero calls lay out a type 7 line. numero writes a zero-padded number across
// the given positions: 200 over 39-48 and 7001 over 49-63 form the 25-character seuNumero.
TEST(LeituraLinhas, BancoDoBrasilTipo7) {
    const DescritorLeitor& d = leitor("ex_importa_retorno_cobranca_brasil");
    Linha400 det(u'7');
    det.em(23, "00011113").numero(39, 48, 200).numero(49, 63, 7001).em(64, "11122450000000290").em(81, "12");
    det.em(87, "01")
        .em(109, "06")
        .em(111, "080915")
        .em(176, "100915")
        .numero(189, 201, 275)
        .numero(254, 266, 2500);
    // The sequence field that l.linha reads.
    det.numero(395, 400, 2);
    EstadoLeitura e;
    LinhaDetalhe l;
    ASSERT_EQ(interpretarLinha(d, det, e, l, 2025), TipoLinha::Detalhe);
    // "00011113" at 23 reads as the number 11113.
    EXPECT_EQ(l.numeroConta, 11113);
    EXPECT_EQ(l.seuNumero, "0000000200000000000007001");
    EXPECT_EQ(l.identificacao, l.seuNumero);
    EXPECT_EQ(l.chaveConta, 200);
    EXPECT_EQ(l.chaveTitulo, 7001);
    EXPECT_EQ(l.nossoNumero, "11122450000000290");
    // The two characters "12" at 81 give the two tipoCobranca values, 1 and 2.
    EXPECT_EQ(l.tipoCobranca1.value_or(-1), 1);
    EXPECT_EQ(l.tipoCobranca2.value_or(-1), 2);
    // Code "01" at 87 is looked up under occurrence 06 from 109.
    EXPECT_EQ(l.motivo, u"Liquidação Normal");
    // 275 and 2500 are cents, read from 189-201 and 254-266.
    EXPECT_DOUBLE_EQ(l.despesa, 2.75);
    EXPECT_DOUBLE_EQ(l.pago, 25.0);
}

// Every row of the catalogue is an export of this program (the test links the library whole) and no
// other export can be reached as a reader.
TEST(CatalogoRetorno, CadaLeitorEhUmaExportacaoEOutrasNao) {
    // Only catalogue rows marked Construido become descriptors, so their count must equal the list
    // leitoresCnab400 returns.
    size_t construidos = 0;
    for (const EntradaCatalogo& e : catalogoLeitores())
        construidos += e.situacao == SituacaoLeitor::Construido;
    ASSERT_EQ(leitoresCnab400().size(), construidos);
    for (const DescritorLeitor& d : leitoresCnab400()) {
        EXPECT_NE(exportacaoPropria(d.exportacao), nullptr) << d.exportacao.toStdString();
        EXPECT_NO_THROW(leitorRetorno(d.exportacao)) << d.exportacao.toStdString();
    }
    // The lookup must give the very function declared above, not merely some callable.
    EXPECT_EQ(reinterpret_cast<void*>(leitorRetorno("ex_importa_retorno_cobranca_bradesco")),
              reinterpret_cast<void*>(&ex_importa_retorno_cobranca_bradesco));
    // This name is an export of the program but not a reader, so leitorRetorno still refuses it
    // below. Names are matched exactly: case, a trailing blank and the empty name all throw.
    EXPECT_NE(exportacaoPropria("cobranca_importar_retorno"), nullptr);
    for (const char* nome : {"", "EX_IMPORTA_RETORNO_COBRANCA_BRADESCO", "ex_importa_retorno_cobranca_nenhum",
                             "cobranca_importar_retorno", "ex_importa_retorno_cobranca_bradesco "})
        EXPECT_THROW(leitorRetorno(QLatin1String(nome)), ErroCarregandoDll) << nome;
    try {
        leitorRetorno("x");
    } catch (const ErroCarregandoDll& e) {
        // A refused name reports the same fixed message whatever the name.
        EXPECT_EQ(e.mensagem(), "erro tratado");
    }
}

// Each reader carries its own messages: the bank's name and article ("o Bradesco", "a ValeCred").
// The name message has a second sentence after \r, which section drops for the Sifra check.
TEST(CatalogoRetorno, MensagensDosLeitores) {
    const DescritorLeitor& b = leitor("ex_importa_retorno_cobranca_bradesco");
    EXPECT_EQ(b.mensagemNome(),
              "Nome do arquivo fora do padrão para o Banco Bradesco.\rVerifique os prefixos e "
              "extensões de retorno, cadastrados no Banco.");
    EXPECT_EQ(b.mensagemLayout(), "Layout \"CNAB240\" não disponível para o Bradesco.");
    EXPECT_EQ(leitor("ex_importa_retorno_cobranca_vale_cred").mensagemLayout(),
              "Layout \"CNAB240\" não disponível para a ValeCred.");
    EXPECT_EQ(leitor("ex_importa_retorno_cobranca_sifra_opiniao").mensagemNome().section(u'\r', 0, 0),
              "Nome do arquivo fora do padrão para o Banco Sifra/Opinião.");
    // Layout 2 ("CNAB 444") only for the readers that take it.
    EXPECT_TRUE(b.leLayout(2));
    EXPECT_FALSE(leitor("ex_importa_retorno_cobranca_sulinvest").leLayout(2));
    EXPECT_FALSE(leitor("ex_importa_retorno_cobranca_brasil").leLayout(2));
    EXPECT_FALSE(b.leLayout(3));
}

} // namespace
