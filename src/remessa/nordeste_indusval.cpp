// The Banco do Nordeste and Indusval 400-character layouts. Nordeste carries the fine percentage in the
// identification area of the detail and writes "B" for a bill without acceptance; Indusval fixes the
// wallet, the instruction and the registering bank, and carries the interest as a percentage. Both take
// the detail's number from SEQUENCIAL_LINHA and the trailer's from TOTAL_LINHAS.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/registros_comuns.h"

#include <cmath>
#include <deque>

namespace cobranca::remessa {

namespace {

// The fine percentage cut to its whole part: 2.5 goes as "2", 12.75 as "12".
QString parteInteira(QStringView valor, Contexto&) {
    // Reads the value with Contexto::lerNumero, cuts it toward zero with std::trunc and writes it
    // as plain decimal text, so -2.5 would also give -2.
    return QString::number(static_cast<qint64>(std::trunc(Contexto::lerNumero(valor))));
}

// "A" for a bill with acceptance ("S"), "B" for one without.
inline constexpr Par kAceitesNordeste[] = {{u"S", u"A"}};
inline constexpr Traducao kAceiteNordeste(kAceitesNordeste, u"B");

// The payer and the guarantor from 219 to 391, as both layouts write them; `avalista` is the guarantor's
// name when the bill shows one.
std::vector<Campo> sacadoEAvalista(Regra avalista) {
    // Covers 219–393: the registration, the 40-character name and address, pracaDoSacado's part,
    // the 40-wide guarantor at 352–391, then the protest days. From 394 on each detail writes its
    // own fields: MOEDA for Nordeste, a fixed 1 for Indusval.
    return juntarCampos({{
                             {219, 220, Z(2, "TIPO_INSCRICAO_CLIENTE")},
                             {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
                             {235, 274, T(40, "RAZAO_SOCIAL_CLIENTE")},
                             {275, 314, T(40, "ENDERECO_CLIENTE")},
                         },
                         pracaDoSacado(),
                         {{352, 391, avalista.salvo(semSacador, u"")}, {392, 393, Z(2, "DIAS_PROTESTO")}}});
}

// Only the fields from 27 on are given here; cabecalhoCobranca takes care of the rest. The
// sequence at 395–400 is the constant 000001.
const Registro& cabecalhoNordeste() {
    static const Registro r{QStringLiteral("cabeçalho"), 400,
                            cabecalhoCobranca({
                                {27, 46, S(20, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(14)},
                                {47, 76, T(30, "NOME_EMPRESA")},
                                {77, 94, S(18, texto(u"004B.DO NORDESTE"))},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 394, espacos},
                                {395, 400, u"000001"},
                            })};
    return r;
}

const Registro& detalheNordeste() {
    static const Registro r{
        QStringLiteral("detalhe"), 400,
        juntarCampos({{
                          {1, 1, u"1"},
                          {2, 17, espacos},
                          {18, 31, S(14, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(14)},
                          {32, 33, Z(2, calc(parteInteira, "PORCENTAGEM_MULTA")).primeiros(2)},
                          {34, 37, espacos},
                          {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
                          {63, 70, Z(8, "NOSSO_NUMERO").primeiros(8)},
                          {71, 99, zeros},
                          {100, 107, espacos},
                          {108, 108, Z(1, "CARTEIRA_REMESSA").primeiros(1)},
                          {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
                          {111, 120, S(10, "NUMERO_TITULO").primeiros(10)},
                          {121, 126, Z(6, "DATA_VENCIMENTO")},
                          {127, 139, Z(13, "VALOR")},
                          {140, 146, u"0000000"},
                          {147, 147, espacos},
                          {148, 149, Z(2, "ESPECIE_BOLETO").primeiros(2)},
                          {150, 150, S(1, "ACEITE_COBRANCA").traduzida(kAceiteNordeste)},
                          {151, 156, Z(6, "DATA_EMISSAO")},
                          {157, 158, Z(2, "INSTRUCAO_1").primeiros(2)},
                          {159, 160, Z(2, "INSTRUCAO_2").primeiros(2)},
                      },
                      valoresDoTitulo(zeros),
                      sacadoEAvalista(T(40, "SACADOR_AVALISTA")),
                      {
                          {394, 394, Z(1, "MOEDA")},
                          {395, 400, Z(6, "SEQUENCIAL_LINHA")},
                      }})};
    return r;
}

// The remittance number sits at 390–394, so the spaces after the date stop at 389.
const Registro& cabecalhoIndusval() {
    static const Registro r{QStringLiteral("cabeçalho"), 400,
                            cabecalhoCobranca({
                                {27, 46, A(20, "IDENTIFICACAO_EMPRESA_COBRANCA")},
                                {47, 76, A(30, "NOME_EMPRESA").maiusculas().limpa()},
                                {77, 94, A(18, texto(u"653BANCO INDUSVAL"))},
                                {95, 100, N(6, "DATA_REMESSA")},
                                {101, 389, espacos},
                                {390, 394, N(5, "NUMERO_REMESSA")},
                                {395, 400, u"000001"},
                            })};
    return r;
}

// True only for a positive VALOR_ABATIMENTO, so zero or a negative value counts as no rebate. It
// is the condition given with 07 for 157–158 of the Indusval detail.
bool temAbatimento(Contexto& c) {
    return c.numero("VALOR_ABATIMENTO") > 0;
}

// The instruction is always "01" and no discount goes: the bank's layout for this wallet takes none.
const Registro& detalheIndusval() {
    // Unlike Nordeste, positions 2–17 carry the company's registration type and number. Positions
    // 93, 108–110 and 140–149 are fixed. 161–173 take PORCENTAGEM_MORA_DIARIA, 174–205 are zeros,
    // and the guarantor goes upper-cased and through limpa.
    static const Registro r{QStringLiteral("detalhe"), 400,
                            juntarCampos({{
                                              {1, 1, u"1"},
                                              {2, 3, Z(2, "TIPO_INSCRICAO_EMPRESA")},
                                              {4, 17, Z(14, "INSCRICAO_EMPRESA")},
                                              {18, 37, A(20, "IDENTIFICACAO_EMPRESA_COBRANCA")},
                                              {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
                                              {63, 70, espacos},
                                              {71, 82, Z(12, "NOSSO_NUMERO").primeiros(12).maiusculas()},
                                              {83, 92, espacos},
                                              {93, 93, u"2"},
                                              {94, 107, espacos},
                                              {108, 110, u"501"},
                                              {111, 120, S(10, "NUMERO_TITULO").primeiros(10).maiusculas()},
                                              {121, 126, Z(6, "DATA_VENCIMENTO")},
                                              {127, 139, Z(13, "VALOR")},
                                              {140, 149, u"0370000001"},
                                              {150, 150, S(1, "ACEITE_COBRANCA").traduzida(kAceite)},
                                              {151, 156, Z(6, "DATA_EMISSAO")},
                                              {157, 158, S(2, texto(u"00")).salvo(temAbatimento, u"07")},
                                              {159, 160, u"00"},
                                              {161, 173, Z(13, "PORCENTAGEM_MORA_DIARIA")},
                                              {174, 205, zeros},
                                              {206, 218, Z(13, "VALOR_ABATIMENTO")},
                                          },
                                          sacadoEAvalista(A(40, "SACADOR_AVALISTA").maiusculas().limpa()),
                                          {
                                              {394, 394, u"1"},
                                              {395, 400, N(6, "SEQUENCIAL_LINHA")},
                                          }})};
    return r;
}

// One row per bank, giving its name and its header, detail and trailer functions, all handed to
// montarEscritores400. The names match those that REMESSA_EXPORTA registers below.
const Escritor400 kEscritores[] = {
    {u"banconordeste", cabecalhoNordeste, detalheNordeste, trailer9TotalLinhas},
    {u"indusval", cabecalhoIndusval, detalheIndusval, trailer9TotalLinhasFixo},
};

} // namespace

const Variante& varianteNordesteIndusval(const QString& nome) {
    // Built from kEscritores on the first call; later calls only look up nome.
    static const Familia<Montado400> familia(
        [](std::deque<Montado400>& d) { montarEscritores400(d, kEscritores); });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(banconordeste, cobranca::remessa::varianteNordesteIndusval)
REMESSA_EXPORTA(indusval, cobranca::remessa::varianteNordesteIndusval)
