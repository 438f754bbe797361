// The Banco Voiter 400-character layout: detail and trailer numbered by the job, the last ten characters
// of the company's title number, the company's name in the header as the job gives it. The writer refuses
// the 444-character item by its name.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/registros_comuns.h"
#include "remessa/variante_unica.h"

namespace cobranca::remessa {

namespace {

// Positions 27 to 400 of the header; what comes before them is cabecalhoCobranca's. The
// identification is cut to its first 18 characters and two spaces follow it, so the company name
// still starts at 47. The bank number 653 and VOITER fill 77–94, and the header's sequence is the
// fixed 000001.
const Registro& cabecalho() {
    // Built on the first call and kept for the rest of the run; later calls return the same
    // record.
    static const Registro r{QStringLiteral("cabeçalho"), 400,
                            cabecalhoCobranca({
                                {27, 44, Z(18, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(18)},
                                {45, 46, espacos},
                                {47, 76, S(30, "NOME_EMPRESA").primeiros(30)},
                                {77, 79, u"653"},
                                {80, 94, S(15, texto(u"VOITER"))},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 394, espacos},
                                {395, 400, u"000001"},
                            })};
    return r;
}

// Positions 395–400 take SEQUENCIAL_LINHA as the job numbered it, not a counter of the writer. The
// title number keeps its last ten characters, so a 12-character ABC123456789 goes out as
// C123456789. VALOR goes through raw, without the zero fill the other amounts get. The address
// takes 52 characters, 275–326, with no neighbourhood field, and the guarantor's name is written
// empty when semSacador holds.
const Registro& detalhe() {
    static const Registro r{QStringLiteral("detalhe"),
                            400,
                            {
                                {1, 1, u"1"},
                                {2, 3, u"02"},
                                {4, 17, Z(14, "INSCRICAO_EMPRESA")},
                                {18, 35, Z(18, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(18)},
                                {36, 37, espacos},
                                {38, 62, S(25, "SEU_NUMERO")},
                                {63, 70, Z(8, "NOSSO_NUMERO").primeiros(8)},
                                {71, 83, espacos},
                                {84, 86, S(3, "CARTEIRA_IMPRESSAO")},
                                {87, 107, espacos},
                                {108, 108, S(1, "TIPO_CARTEIRA")},
                                {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
                                {111, 120, S(10, "NUMERO_TITULO").ultimos(10)},
                                {121, 126, Z(6, "DATA_VENCIMENTO")},
                                {127, 139, raw("VALOR")},
                                {140, 147, espacos},
                                {148, 149, Z(2, "ESPECIE_BOLETO").primeiros(2)},
                                {150, 150, S(1, "ACEITE_COBRANCA").traduzida(kAceite)},
                                {151, 156, Z(6, "DATA_EMISSAO")},
                                {157, 158, S(2, "INSTRUCAO_1").primeiros(2)},
                                {159, 160, S(2, "INSTRUCAO_2").primeiros(2)},
                                {161, 173, Z(13, "VALOR_MORA_DIARIA").arredondado()},
                                {174, 179, Z(6, "DATA_DESCONTO")},
                                {180, 192, Z(13, "VALOR_DESCONTO")},
                                {193, 205, espacos},
                                {206, 218, N(13, "VALOR_ABATIMENTO")},
                                {219, 220, Z(2, "TIPO_INSCRICAO_CLIENTE")},
                                {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
                                {235, 274, T(40, "RAZAO_SOCIAL_CLIENTE")},
                                {275, 326, T(52, "ENDERECO_CLIENTE")},
                                {327, 334, Z(8, "CEP_CLIENTE")},
                                {335, 349, T(15, "CIDADE_CLIENTE")},
                                {350, 351, T(2, "UF_CLIENTE")},
                                {352, 391, T(40, "SACADOR_AVALISTA").salvo(semSacador, u"")},
                                {392, 393, S(2, "DIAS_PROTESTO")},
                                {394, 394, espacos},
                                {395, 400, Z(6, "SEQUENCIAL_LINHA")},
                            }};
    return r;
}

} // namespace

// The completion adds nothing, so the variant is one header, one detail per title and the
// trailer9TotalLinhas trailer. varianteUnica keeps its family in a function-local static of its
// template instantiation, and this lambda's own type makes that instantiation, and so that family,
// Voiter's alone. It is assembled on the first call.
const Variante& varianteVoiter(const QString& nome) {
    return varianteUnica(nome, QStringLiteral("voiter"), cabecalho(), detalhe(), trailer9TotalLinhas(),
                         [](Leiaute&, Variante&) {});
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(voiter, cobranca::remessa::varianteVoiter)
