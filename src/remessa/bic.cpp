// The Banco BIC 400-character layout. Every title gives a detail and a complementary record "2"; the
// detail carries the fine as a block of its own (type, date, percentage) and, for a title with a fine,
// the daily fine where other titles carry the daily interest. Records are numbered by the writer's own
// counter.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/registros_comuns.h"
#include "remessa/variante_unica.h"
#include "text/campos.h"

#include <cmath>

namespace cobranca::remessa {

namespace {

// The fine spread over thirty days, in cents, for a title with a fine; the daily interest otherwise.
QString moraOuMultaDiaria(QStringView mora, Contexto& c) {
    const double multa = c.numero("VALOR_MULTA");
    if (!(multa > 0)) return mora.toString();
    return QString::number(qint64(std::llround(Arredonda(multa / 30.0, 2) * 100.0)));
}

bool boletoDoBancoNaCarteira09(Contexto& c) {
    return c.numero("IMPRIME_BOLETO") == 1 && c.texto("CARTEIRA_IMPRESSAO") == u"09";
}

bool semEspecie(Contexto& c) {
    return c.nulo("ESPECIE_BOLETO");
}

const Registro& cabecalho() {
    static const Registro r{QStringLiteral("cabeçalho"),
                            400,
                            {
                                {1, 1, u"0"},
                                {2, 2, u"1"},
                                {3, 9, u"REMESSA"},
                                {10, 11, u"02"},
                                {12, 26, u"COBRANCA       "},
                                {27, 36, Z(10, "IDENTIFICACAO_EMPRESA_COBRANCA")},
                                {37, 43, espacos},
                                {44, 46, Z(3, "PREFIXO_AGENCIA").primeiros(3)},
                                {47, 76, T(30, "NOME_EMPRESA")},
                                {77, 79, u"320"},
                                {80, 94, S(15, texto(u"BICBANCO"))},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 105, u"01600"},
                                {106, 108, u"BPI"},
                                {109, 115, Z(7, "NUMERO_REMESSA")},
                                {116, 394, espacos},
                                {395, 400, u"000001"},
                            }};
    return r;
}

// 4–70 of the detail and of record "2": the company, its code at the bank and the title's keys.
std::vector<Campo> empresaEChaves() {
    return {
        {4, 18, Z(15, "INSCRICAO_EMPRESA")},
        {19, 28, Z(10, "IDENTIFICACAO_EMPRESA_COBRANCA")},
        {29, 37, espacos},
        {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
        {63, 70, Z(8, "NOSSO_NUMERO").primeiros(8).maiusculas()},
    };
}

const Registro& detalhe() {
    static const Registro r{
        QStringLiteral("detalhe"), 400,
        juntarCampos(
            {{{1, 1, u"1"}, {2, 3, Z(2, "TIPO_INSCRICAO_EMPRESA")}},
             empresaEChaves(),
             {
                 {71, 107, espacos},
                 {108, 108, S(1, "TIPO_COBRANCA")},
                 {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
                 {111, 120, Z(10, "NUMERO_TITULO").primeiros(10).maiusculas()},
                 {121, 126, Z(6, "DATA_VENCIMENTO")},
                 {127, 139, Z(13, "VALOR")},
                 {140, 142, u"320"},
                 {143, 147, S(5, texto(u"00900")).salvo(nao<boletoDoBancoNaCarteira09>, u"00000")},
                 {148, 149, A(2, "ESPECIE_BOLETO").salvo(semEspecie, u"01")},
                 {150, 150, S(1, "ACEITE_COBRANCA").traduzida(kAceite)},
                 {151, 156, Z(6, "DATA_EMISSAO")},
                 {157, 158, N(2, "INSTRUCAO_1")},
                 {159, 160, N(2, "INSTRUCAO_2")},
                 {161, 173, Z(13, calc(moraOuMultaDiaria, "VALOR_MORA_DIARIA"))},
                 {174, 179, Z(6, "DATA_DESCONTO")},
                 {180, 192, Z(13, "VALOR_DESCONTO")},
                 {193, 205, zeros},
                 {206, 218, Z(13, "VALOR_ABATIMENTO")},
                 {219, 220, Z(2, "TIPO_INSCRICAO_CLIENTE")},
                 {221, 235, Z(15, "CPF_CNPJ_CLIENTE")},
                 {236, 275, T(40, "RAZAO_SOCIAL_CLIENTE")},
                 {276, 315, T(40, "ENDERECO_CLIENTE")},
                 {316, 327, T(12, "BAIRRO_CLIENTE")},
                 {328, 335, Z(8, "CEP_CLIENTE")},
                 {336, 350, T(15, "CIDADE_CLIENTE")},
                 {351, 352, T(2, "UF_CLIENTE")},
                 {353, 353, S(1, texto(u"2")).salvo(semPercentualMulta, u"3")},
                 {354, 359, Z(6, "DATA_VENCIMENTO").salvo(semPercentualMulta, u"000000")},
                 {360, 372, Z(13, "PORCENTAGEM_MULTA_CHAR").salvo(semPercentualMulta, u"0000000000000")},
                 {373, 391, espacos},
                 {392, 393, Z(2, "DIAS_PROTESTO")},
                 {394, 394, Z(1, "MOEDA")},
                 {395, 400, Z(6, contador())},
             }})};
    return r;
}

// The inscription at 4–18 is the company's, so the type before it is the company's too: the bank's
// program put the payer's type there, which mislabels the company's CNPJ whenever the payer is a person.
const Registro& complementar() {
    static const Registro r{QStringLiteral("complementar 2"), 400,
                            juntarCampos({{{1, 1, u"2"}, {2, 3, N(2, "TIPO_INSCRICAO_EMPRESA")}},
                                          empresaEChaves(),
                                          {
                                              {71, 147, espacos},
                                              {148, 149, u"00"},
                                              {150, 164, zeros},
                                              {165, 394, espacos},
                                              {395, 400, Z(6, contador())},
                                          }})};
    return r;
}

} // namespace

const Variante& varianteBic(const QString& nome) {
    return varianteUnica(nome, QStringLiteral("bic"), cabecalho(), detalhe(), trailer9Contador(),
                         [](Leiaute& l, Variante&) { l.porLinha.push_back({&complementar()}); });
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(bic, cobranca::remessa::varianteBic)
