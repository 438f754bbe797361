// HSBC, Unibanco, Citibank, Votorantim, Banco do Nordeste and Indusval: the expected records are put
// together here from the banks' position tables, with the values of the job worked out by hand.
#include "apoio_registros_comuns.h"

using namespace cobranca;
using namespace teste_remessa;

namespace {

// The one reference row every writer here consumes. SEU_NUMERO (30 characters) and NUMERO_TITULO
// (11) are longer than their fields, which exposes truncation. VALOR "12345" is short, which
// exposes zero-filling.
const Valores kLinha = [] {
    Valores v = {
        {"TIPO_INSCRICAO_EMPRESA", "2"},
        {"INSCRICAO_EMPRESA", "12345678000190"},
        {"NOME_EMPRESA", "Empresa Teste Ltda"},
        {"DATA_REMESSA", "150324"},
        {"PREFIXO_AGENCIA", "3344"},
        {"CONTA_CORRENTE", "987654"},
        {"DIGITO_CONTA_CORRENTE", "X"},
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "00090123400123456"},
        {"CODIGO_EMPRESA_BANCO", "4466911"},
        {"SEU_NUMERO", "abcdefghijklmnopqrstuvwxyz1234"},
        {"NOSSO_NUMERO", "123456789012"},
        {"CARTEIRA_IMPRESSAO", "9"},
        {"CARTEIRA_REMESSA", "4"},
        {"TIPO_COBRANCA", "1"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "nf-123/01ab"},
        {"DATA_VENCIMENTO", "300424"},
        {"VALOR", "12345"},
        {"ESPECIE_BOLETO", "DM"},
        {"ACEITE_COBRANCA", "s"},
        {"DATA_EMISSAO", "010324"},
        {"INSTRUCAO_1", "6"},
        {"INSTRUCAO_2", QString()},
        {"MOEDA", "9"},
        {"IMPRIME_BOLETO", "1"},
        {"OBSERVACAO", "Pagavel em qualquer banco ate o vencimento"},
        {"PORCENTAGEM_MULTA", "2.5"},
        {"PORCENTAGEM_MORA_DIARIA", "0000000000033"},
        {"NUMERO_REMESSA", "123"},
        {"SEQUENCIAL_LINHA", "000002"},
        {"TOTAL_LINHAS", "000003"},
    };
    // kSacado supplies the payer, address and guarantor values. praca, valores and sacadoEAvalista
    // give the positions where they are expected.
    v << kSacado;
    return v;
}();

// NOME_EMPRESA, upper-cased and padded to the 30 positions 47–76 of every header.
const QString kEmpresa = esq("EMPRESA TESTE LTDA", 30);
// SEU_NUMERO keeps only its first 25 characters, through "y", upper-cased, for the 25 positions
// 38–62.
const QString kSeu = "ABCDEFGHIJKLMNOPQRSTUVWXY";
// "12345" with eight leading zeros fills 13 positions: 127–139 in most layouts, 94–106 in
// Votorantim's.
const QString kValor = "0000000012345";

// Positions 1–26 of every header here.
std::vector<Trecho> inicioCabecalho(std::vector<Trecho> resto) {
    // The fixed part comes first and resto is appended unchanged, so callers pass only trechos
    // from position 27 onward.
    std::vector<Trecho> t{
        {1, 1, "0"}, {2, 2, "1"}, {3, 9, "REMESSA"}, {10, 11, "01"}, {12, 26, esq("COBRANCA", 15)}};
    t.insert(t.end(), resto.begin(), resto.end());
    return t;
}

// Groups are concatenated in the order given, with no sorting or overlap check, so every caller
// lists its groups in ascending position order.
std::vector<Trecho> juntar(std::initializer_list<std::vector<Trecho>> partes) {
    std::vector<Trecho> t;
    for (const auto& p : partes) t.insert(t.end(), p.begin(), p.end());
    return t;
}

// Interest, discount and rebate of kSacado, with the filler of 193–205.
std::vector<Trecho> valores(const QString& preenchimento) {
    // 161–173 expects "0000000000041", and the discount date, discount and rebate stay zero.
    // preenchimento is the only part that varies: zeros for HSBC, Citibank and Nordeste, blanks
    // for Unibanco. Indusval lists its own values, whose interest matches PORCENTAGEM_MORA_DIARIA
    // "33".
    return {{161, 173, "0000000000041"},
            {174, 179, "000000"},
            {180, 192, zerados(13)},
            {193, 205, preenchimento},
            {206, 218, zerados(13)}};
}
// District, CEP, city and state at 315–351. Votorantim alone has them elsewhere, at 292–328.
std::vector<Trecho> praca() {
    return {{315, 326, esq("CENTRO", 12)},
            {327, 334, "01310100"},
            {335, 349, esq("SAO PAULO", 15)},
            {350, 351, "SP"}};
}

// HSBC header. PREFIXO_AGENCIA "3344" appears at 28–31 and again at the start of 34–44; the rest
// of 27–117 is expected literally.
QString cabecalhoHsbc() {
    return registro(400, inicioCabecalho({
                             {27, 27, "0"},
                             {28, 31, "3344"},
                             {32, 33, "55"},
                             {34, 44, "3344987650X"},
                             {45, 46, brancos(2)},
                             {47, 76, kEmpresa},
                             {77, 79, "399"},
                             {80, 94, esq("HSBC", 15)},
                             {95, 100, "150324"},
                             {101, 105, "01600"},
                             {106, 108, "BPI"},
                             {109, 110, brancos(2)},
                             {111, 117, "LANCV08"},
                             {118, 394, brancos(277)},
                             {395, 400, "000001"},
                         }));
}

// The 11 positions 63–73 keep "12345678901" from NOSSO_NUMERO, and the title number is cut to ten
// and upper-cased. INSTRUCAO_1 "6" becomes "06". Lowercase ACEITE "s" gives "N" here, while
// CamposQueDependemDaLinha shows "S" gives "A". The guarantor fills 39 positions at 352–390. In
// CamposQueDependemDaLinha, DIAS_PROTESTO "0" blanks 392–393, and client kind "3" gives "99" at
// 219–220.
QString detalheHsbc() {
    return registro(400, juntar({{
                                     {1, 1, "1"},
                                     {2, 3, "02"},
                                     {4, 17, "12345678000190"},
                                     {18, 18, "0"},
                                     {19, 22, "3344"},
                                     {23, 24, "55"},
                                     {25, 35, "3344987650X"},
                                     {36, 37, brancos(2)},
                                     {38, 62, kSeu},
                                     {63, 73, "12345678901"},
                                     {74, 107, zerados(34)},
                                     {108, 108, "9"},
                                     {109, 110, "01"},
                                     {111, 120, "NF-123/01A"},
                                     {121, 126, "300424"},
                                     {127, 139, kValor},
                                     {140, 142, "399"},
                                     {143, 147, "00000"},
                                     {148, 149, "DM"},
                                     {150, 150, "N"},
                                     {151, 156, "010324"},
                                     {157, 158, "06"},
                                     {159, 160, "00"},
                                 },
                                 valores(zerados(13)),
                                 {
                                     {219, 220, "01"},
                                     {221, 234, "00012345678909"},
                                     {235, 274, esq("CLIENTE UM", 40)},
                                     {275, 312, esq("RUA A, 10", 38)},
                                     {313, 314, brancos(2)},
                                 },
                                 praca(),
                                 {
                                     {352, 390, esq("AVALISTA SA", 39)},
                                     {391, 391, " "},
                                     {392, 393, "05"},
                                     {394, 394, "9"},
                                     {395, 400, "000002"},
                                 }}));
}

// Unibanco header. Agency, account and check digit "X" sit as given at 27–37, then nine zeros.
// 109–394 is zero-filled rather than blank, as is its trailer.
QString cabecalhoUnibanco() {
    return registro(400, inicioCabecalho({
                             {27, 30, "3344"},
                             {31, 36, "987654"},
                             {37, 37, "X"},
                             {38, 46, zerados(9)},
                             {47, 76, kEmpresa},
                             {77, 87, "409UNIBANCO"},
                             {88, 94, brancos(7)},
                             {95, 100, "150324"},
                             {101, 105, "01600"},
                             {106, 108, "BPI"},
                             {109, 394, zerados(286)},
                             {395, 400, "000001"},
                         }));
}

// The 30 positions 74–103 take the start of OBSERVACAO, "Pagavel em qualquer banco ate ";
// CamposQueDependemDaLinha blanks them when IMPRIME_BOLETO is "0". Name and address are cut to 30,
// each followed by ten blanks. "DM" becomes "01", lowercase "s" becomes "A", and 193–205 is blank
// rather than zero.
QString detalheUnibanco() {
    return registro(400, juntar({{
                                     {1, 1, "1"},
                                     {2, 3, "02"},
                                     {4, 17, "12345678000190"},
                                     {18, 21, "3344"},
                                     {22, 27, "987654"},
                                     {28, 28, "X"},
                                     {29, 37, zerados(9)},
                                     {38, 62, kSeu},
                                     {63, 73, "12345678901"},
                                     {74, 103, "Pagavel em qualquer banco ate "},
                                     {104, 107, "R$14"},
                                     {108, 108, "9"},
                                     {109, 110, "01"},
                                     {111, 120, "NF-123/01A"},
                                     {121, 126, "300424"},
                                     {127, 139, kValor},
                                     {140, 142, "409"},
                                     {143, 147, "00000"},
                                     {148, 149, "01"},
                                     {150, 150, "A"},
                                     {151, 156, "010324"},
                                     {157, 158, "05"},
                                     {159, 160, "05"},
                                 },
                                 valores(brancos(13)),
                                 {
                                     {219, 220, "01"},
                                     {221, 234, "00012345678909"},
                                     {235, 264, esq("CLIENTE UM", 30)},
                                     {265, 274, brancos(10)},
                                     {275, 304, esq("RUA A, 10", 30)},
                                     {305, 314, brancos(10)},
                                 },
                                 praca(),
                                 {
                                     {352, 381, brancos(30)},
                                     {382, 391, zerados(10)},
                                     {392, 393, "05"},
                                     {394, 394, "0"},
                                     {395, 400, "000002"},
                                 }}));
}

// Citibank header. 27–46 holds 20 characters that begin with IDENTIFICACAO_EMPRESA_COBRANCA's 17,
// and the detail repeats the same string at 18–37.
QString cabecalhoCitibank() {
    return registro(400, inicioCabecalho({
                             {27, 46, "00090123400123456009"},
                             {47, 76, kEmpresa},
                             {77, 94, esq("745CITIBANK", 18)},
                             {95, 100, "150324"},
                             {101, 105, "01600"},
                             {106, 108, "BPI"},
                             {109, 394, brancos(286)},
                             {395, 400, "000001"},
                         }));
}

// The whole twelve-digit NOSSO_NUMERO sits at 65–76, after "02" at 63–64. When
// CamposQueDependemDaLinha sets both species "DMI" and IMPRIME_BOLETO "0", it expects "00" there
// and "01" at 148–149, instead of "07" for "DM". ACEITE "s" is written "S", and 108 holds "1"
// although CARTEIRA_IMPRESSAO is "9".
QString detalheCitibank() {
    return registro(400, juntar({{
                                     {1, 1, "1"},
                                     {2, 3, "02"},
                                     {4, 17, "12345678000190"},
                                     {18, 37, "00090123400123456009"},
                                     {38, 62, kSeu},
                                     {63, 64, "02"},
                                     {65, 76, "123456789012"},
                                     {77, 82, brancos(6)},
                                     {83, 88, zerados(6)},
                                     {89, 101, zerados(13)},
                                     {102, 107, brancos(6)},
                                     {108, 108, "1"},
                                     {109, 110, "01"},
                                     {111, 120, "NF-123/01A"},
                                     {121, 126, "300424"},
                                     {127, 139, kValor},
                                     {140, 142, "745"},
                                     {143, 147, "00000"},
                                     {148, 149, "07"},
                                     {150, 150, "S"},
                                     {151, 156, "010324"},
                                     {157, 158, "06"},
                                     {159, 160, "05"},
                                 },
                                 valores(zerados(13)),
                                 {
                                     {219, 220, "01"},
                                     {221, 234, "00012345678909"},
                                     {235, 274, esq("CLIENTE UM", 40)},
                                     {275, 314, esq("RUA A, 10", 40)},
                                 },
                                 praca(),
                                 {
                                     {352, 393, brancos(42)},
                                     {394, 394, "9"},
                                     {395, 400, "000002"},
                                 }}));
}

// Votorantim header. The bank text runs to 99, so the date sits at 100–105, five positions later
// than the 95–100 of the other headers here. It ends with "CL001" at 390–394.
QString cabecalhoVotorantim() {
    return registro(400, inicioCabecalho({
                             {27, 46, brancos(20)},
                             {47, 76, kEmpresa},
                             {77, 99, "655BANCO VOTORANTIM S/A"},
                             {100, 105, "150324"},
                             {106, 389, brancos(284)},
                             {390, 394, "CL001"},
                             {395, 400, "000001"},
                         }));
}

// Votorantim's fields after 62 sit at their own positions, so the record is listed in full. The
// title number at 78–87 keeps lower case, as the first ten characters "nf-123/01a".
// CODIGO_EMPRESA_BANCO "4466911" gets one trailing blank to fill eight positions. The due date
// appears twice, at 88–93 and 369–374. DIAS_PROTESTO "0" turns 126–127 into "05" and 375–376 into
// "00".
QString detalheVotorantim() {
    return registro(400, {
                             {1, 1, "1"},
                             {2, 3, "02"},
                             {4, 17, "12345678000190"},
                             {18, 29, brancos(12)},
                             {30, 37, "4466911 "},
                             {38, 62, kSeu},
                             {63, 72, "1234567890"},
                             {73, 75, "009"},
                             {76, 77, "01"},
                             {78, 87, "nf-123/01a"},
                             {88, 93, "300424"},
                             {94, 106, kValor},
                             {107, 109, "655"},
                             {110, 114, "00001"},
                             {115, 116, "01"},
                             {117, 117, "S"},
                             {118, 123, "010324"},
                             {124, 125, "05"},
                             {126, 127, "81"},
                             {128, 137, brancos(10)},
                             {138, 150, "0000000000041"},
                             {151, 156, "000000"},
                             {157, 169, zerados(13)},
                             {170, 182, zerados(13)},
                             {183, 195, zerados(13)},
                             {196, 197, "01"},
                             {198, 211, "00012345678909"},
                             {212, 251, esq("CLIENTE UM", 40)},
                             {252, 291, esq("RUA A, 10", 40)},
                             {292, 303, esq("CENTRO", 12)},
                             {304, 311, "01310100"},
                             {312, 326, esq("SAO PAULO", 15)},
                             {327, 328, "SP"},
                             {329, 368, brancos(40)},
                             {369, 374, "300424"},
                             {375, 376, "05"},
                             {377, 377, "9"},
                             {378, 394, brancos(17)},
                             {395, 400, "000002"},
                         });
}

// Nordeste header. It keeps only the first 14 characters of IDENTIFICACAO_EMPRESA_COBRANCA,
// "00090123400123", left-aligned in 20.
QString cabecalhoNordeste() {
    return registro(400, inicioCabecalho({
                             {27, 46, esq("00090123400123", 20)},
                             {47, 76, kEmpresa},
                             {77, 94, esq("004B.DO NORDESTE", 18)},
                             {95, 100, "150324"},
                             {101, 394, brancos(294)},
                             {395, 400, "000001"},
                         }));
}

// The payer and guarantor of 219–393 in the Nordeste and Indusval layouts.
std::vector<Trecho> sacadoEAvalista() {
    // Guarantor span for Nordeste and Indusval: 40 positions at 352–391, against 39 for HSBC and
    // none for Citibank. The caller still supplies 394–400.
    return juntar({{
                       {219, 220, "01"},
                       {221, 234, "00012345678909"},
                       {235, 274, esq("CLIENTE UM", 40)},
                       {275, 314, esq("RUA A, 10", 40)},
                   },
                   praca(),
                   {{352, 391, esq("AVALISTA SA", 40)}, {392, 393, "05"}}});
}

// Nordeste leaves 2–17 blank and puts the 14-character identification at 18–31. 32–33 carry the
// digits of PORCENTAGEM_MULTA before the point, so "2.5" gives "02"; CamposQueDependemDaLinha
// expects "12" for "12.75" and "00" for "0". NOSSO_NUMERO is cut to 8 characters, 108 takes
// CARTEIRA_REMESSA "4", and the title number stays lower case. "s" gives "B", while "S" gives "A".
QString detalheNordeste() {
    return registro(400,
                    juntar({{
                                {1, 1, "1"},           {2, 17, brancos(16)},     {18, 31, "00090123400123"},
                                {32, 33, "02"},        {34, 37, brancos(4)},     {38, 62, kSeu},
                                {63, 70, "12345678"},  {71, 80, zerados(10)},    {81, 86, zerados(6)},
                                {87, 99, zerados(13)}, {100, 107, brancos(8)},   {108, 108, "4"},
                                {109, 110, "01"},      {111, 120, "nf-123/01a"}, {121, 126, "300424"},
                                {127, 139, kValor},    {140, 142, "000"},        {143, 146, "0000"},
                                {147, 147, " "},       {148, 149, "DM"},         {150, 150, "B"},
                                {151, 156, "010324"},  {157, 158, "06"},         {159, 160, "00"},
                            },
                            valores(zerados(13)),
                            sacadoEAvalista(),
                            {{394, 394, "9"}, {395, 400, "000002"}}}));
}

// Indusval header. It has the full 17-character identification in 20 positions, and "00123" at
// 390–394 matches NUMERO_REMESSA "123" zero-filled to five.
QString cabecalhoIndusval() {
    return registro(400, inicioCabecalho({
                             {27, 46, esq("00090123400123456", 20)},
                             {47, 76, kEmpresa},
                             {77, 94, esq("653BANCO INDUSVAL", 18)},
                             {95, 100, "150324"},
                             {101, 389, brancos(289)},
                             {390, 394, "00123"},
                             {395, 400, "000001"},
                         }));
}

// The whole NOSSO_NUMERO sits at 71–82 between blanks, and the bank is "037". 161–173 matches
// PORCENTAGEM_MORA_DIARIA "0000000000033". The single span 180–205 of 26 zeros covers both the
// discount and the 193–205 filler.
QString detalheIndusval() {
    return registro(400, juntar({{
                                     {1, 1, "1"},
                                     {2, 3, "02"},
                                     {4, 17, "12345678000190"},
                                     {18, 37, esq("00090123400123456", 20)},
                                     {38, 62, kSeu},
                                     {63, 70, brancos(8)},
                                     {71, 82, "123456789012"},
                                     {83, 92, brancos(10)},
                                     {93, 93, "2"},
                                     {94, 107, brancos(14)},
                                     {108, 108, "5"},
                                     {109, 110, "01"},
                                     {111, 120, "NF-123/01A"},
                                     {121, 126, "300424"},
                                     {127, 139, kValor},
                                     {140, 142, "037"},
                                     {143, 147, "00000"},
                                     {148, 149, "01"},
                                     {150, 150, "N"},
                                     {151, 156, "010324"},
                                     {157, 158, "00"},
                                     {159, 160, "00"},
                                     {161, 173, "0000000000033"},
                                     {174, 179, zerados(6)},
                                     {180, 205, zerados(26)},
                                     {206, 218, zerados(13)},
                                 },
                                 sacadoEAvalista(),
                                 {{394, 394, "1"}, {395, 400, "000002"}}}));
}

// Unlike trailer9, this trailer fills 2–394 with zeros. 000003 counts the header, one detail and
// the trailer.
QString trailerUnibanco() {
    return registro(400, {{1, 1, "9"}, {2, 394, zerados(393)}, {395, 400, "000003"}});
}

// Adds no rows of its own. The first two tests pass kLinha to umaLinha, and RecusasDeLayout adds
// kLinha itself.
class BancosCnab400 : public TesteRemessa {};

TEST_F(BancosCnab400, CadaEscritorComSeuRegistro) {
    // Every writer is fed the same kLinha, so the differences between cases come only from the
    // writer; each case lists its three expected records.
    const struct {
        const char* variante;
        QString cabecalho, detalhe, trailer;
    } casos[] = {
        {"hsbc", cabecalhoHsbc(), detalheHsbc(), trailer9("000003")},
        {"unibanco", cabecalhoUnibanco(), detalheUnibanco(), trailerUnibanco()},
        {"citibank", cabecalhoCitibank(), detalheCitibank(), trailer9("000003")},
        {"votorantim", cabecalhoVotorantim(), detalheVotorantim(), trailer9("000003")},
        {"banconordeste", cabecalhoNordeste(), detalheNordeste(), trailer9("000003")},
        {"indusval", cabecalhoIndusval(), detalheIndusval(), trailer9("000003")},
    };
    for (const auto& c : casos) {
        // Six writers share one loop, so the trace names the writer whose records failed to match.
        SCOPED_TRACE(c.variante);
        compararRegistros(umaLinha(c.variante, kLinha), {c.cabecalho, c.detalhe, c.trailer});
        EXPECT_TRUE(mensagens().isEmpty());
    }
}

// The fields a row's values switch, each against the record of the reference row.
TEST_F(BancosCnab400, CamposQueDependemDaLinha) {
    // Each case lists only the values that differ from kLinha, and its expected detail overrides
    // only the positions those values move; any other change in the detail fails the comparison.
    const struct {
        const char* variante;
        Valores diferencas;
        QString esperado;
    } casos[] = {
        {"hsbc",
         {{"TIPO_INSCRICAO_CLIENTE", "3"}, {"DIAS_PROTESTO", "0"}},
         com(detalheHsbc(), {{219, 220, "99"}, {392, 393, "  "}})},
        {"hsbc",
         {{"IMPRIME_SACADOR_AVALISTA", "0"}, {"ACEITE_COBRANCA", "S"}},
         com(detalheHsbc(), {{150, 150, "A"}, {352, 390, brancos(39)}})},
        // A bill the bank prints carries no note.
        {"unibanco",
         {{"IMPRIME_BOLETO", "0"}, {"ACEITE_COBRANCA", "n"}},
         com(detalheUnibanco(), {{74, 103, brancos(30)}, {150, 150, "N"}})},
        {"citibank",
         {{"ESPECIE_BOLETO", "DMI"}, {"IMPRIME_BOLETO", "0"}},
         com(detalheCitibank(), {{63, 64, "00"}, {148, 149, "01"}})},
        {"votorantim",
         {{"DIAS_PROTESTO", "0"}},
         com(detalheVotorantim(), {{124, 127, "0505"}, {375, 376, "00"}})},
        {"banconordeste",
         {{"PORCENTAGEM_MULTA", "12.75"}, {"ACEITE_COBRANCA", "S"}},
         com(detalheNordeste(), {{32, 33, "12"}, {150, 150, "A"}})},
        {"banconordeste", {{"PORCENTAGEM_MULTA", "0"}}, com(detalheNordeste(), {{32, 33, "00"}})},
        // Only a rebate changes the first instruction; the movement code stays "01".
        {"indusval",
         {{"VALOR_ABATIMENTO", "0000000000500"}, {"CODIGO_INSTRUCAO_COBRANCA", "2"}},
         com(detalheIndusval(), {{157, 158, "07"}, {206, 218, "0000000000500"}})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.variante);
        // mais lays the differences over kLinha. Only the detail r[1] is compared here;
        // CadaEscritorComSeuRegistro already covers the header and trailer.
        const QStringList r = umaLinha(c.variante, mais(kLinha, c.diferencas));
        // ASSERT ends the test if a writer emits some other number of records, before r[1] is
        // read.
        ASSERT_EQ(r.size(), 3);
        compararRegistros({r[1]}, {c.esperado});
    }
}

TEST_F(BancosCnab400, RecusasDeLayout) {
    // All six refusal checks share this single row. Each quoted name is the bank wording the
    // refusal message must carry.
    job.dados.adicionarLinha(kLinha);
    recusasDeLayout({"hsbc"}, "o HSBC");
    recusasDeLayout({"unibanco"}, "o Banco Unibanco");
    recusasDeLayout({"citibank"}, "o Banco CitiBank");
    recusasDeLayout({"votorantim"}, "o Banco Votorantim");
    recusasDeLayout({"banconordeste"}, "o Banco do Nordeste");
    recusasDeLayout({"indusval"}, "o Banco Indusval");
}

} // namespace
