// The Banestes 400-character layout. A title whose bill shows the guarantor and whose instruction is the
// guarantor's ("24") gets a second detail of type "1" carrying the guarantor's name and address where the
// first carries the title's values and the payer. Records are numbered by the writer's own counter.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/registros_comuns.h"
#include "remessa/variante_unica.h"

namespace cobranca::remessa {

namespace {

// True only for exactly "E"; a null or any other value sends the title detail under the agency's
// registration.
bool remessaDaEmpresa(Contexto& c) {
    return c.texto("TIPO_CNPJ_REMESSA") == u"E";
}

// Who the title detail names at 2–17: the company as guarantor when it sends in its own name, else the
// agency.
QString tipoInscricaoRemetente(QStringView, Contexto& c) {
    // Type and number come from the same branch: with "E", TIPO_INSCRICAO_SACADOR and
    // INSCRICAO_EMPRESA; otherwise TIPO_INSCRICAO_AGENCIA and INSCRICAO_AGENCIA.
    return c.texto(remessaDaEmpresa(c) ? "TIPO_INSCRICAO_SACADOR" : "TIPO_INSCRICAO_AGENCIA").toString();
}
QString inscricaoRemetente(QStringView, Contexto& c) {
    return c.texto(remessaDaEmpresa(c) ? "INSCRICAO_EMPRESA" : "INSCRICAO_AGENCIA").toString();
}

bool detalheDoAvalista(Contexto& c) {
    // Both conditions must hold, the flag at 1 and instruction "24"; either one alone leaves the
    // title with its single detail.
    return vale<"IMPRIME_SACADOR_AVALISTA", 1>(c) && c.texto("CODIGO_INSTRUCAO_COBRANCA") == u"24";
}

const Registro& cabecalho() {
    // Built once on the first call and reused. The fields listed run from 27 to 400 and go to
    // cabecalhoCobranca. The header's sequence is the constant 000001, while the details take
    // theirs from the counter.
    static const Registro r{QStringLiteral("cabeçalho"), 400,
                            cabecalhoCobranca({
                                {27, 37, Z(11, "CODIGO_EMPRESA_BANCO").primeiros(11)},
                                {38, 46, espacos},
                                {47, 76, T(30, calc(nomeDaRemessa))},
                                {77, 79, u"021"},
                                {80, 94, S(15, texto(u"BANESTES"))},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 394, espacos},
                                {395, 400, u"000001"},
                            })};
    return r;
}

// 18–72 of both details: the company's code at the bank, the title's keys and the fine flag.
std::vector<Campo> chavesEMulta() {
    // The same list is used by both details, so the guarantor record repeats the title's keys.
    // Position 73 is "1" with a fine percentage and "0" when semPercentualMulta holds.
    return {
        {18, 28, Z(11, "CODIGO_EMPRESA_BANCO").primeiros(11)},
        {29, 37, espacos},
        {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
        {63, 72, Z(10, "NOSSO_NUMERO").primeiros(10).maiusculas()},
        {73, 73, S(1, texto(u"1")).salvo(semPercentualMulta, u"0")},
    };
}

// 108–139 of both details: wallet, instruction, title number, due date, amount.
std::vector<Campo> titulo() {
    // Shared by both details, so the guarantor record carries the same wallet, instruction,
    // number, due date and amount as the title detail.
    return {
        {108, 108, S(1, "CARTEIRA_IMPRESSAO")},
        {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA").primeiros(2)},
        {111, 120, Z(10, "NUMERO_TITULO")},
        {121, 126, Z(6, "DATA_VENCIMENTO")},
        {127, 139, Z(13, "VALOR")},
    };
}

const Registro& detalhe() {
    // The fields are joined in column order. 74–82 hold the fine percentage, or nine zeros without
    // one. 143–147 hold "00501" only when IMPRIME_BOLETO is 1, otherwise "00000". 93–107 are
    // blanks when semSacador holds. 395–400 take the counter's next value.
    static const Registro r{
        QStringLiteral("detalhe"), 400,
        juntarCampos(
            {{{1, 1, u"1"},
              {2, 3, Z(2, calc(tipoInscricaoRemetente)).primeiros(2)},
              {4, 17, Z(14, calc(inscricaoRemetente)).primeiros(14)}},
             chavesEMulta(),
             {{74, 82, Z(9, "PORCENTAGEM_MULTA_CHAR").primeiros(9).salvo(semPercentualMulta, u"000000000")},
              {83, 88, espacos},
              {89, 92, u"0000"},
              // The person type is one digit: the last of the job's two-digit code (its first is
              // always "0").
              {93, 93, Z(1, "TIPO_INSCRICAO_EMPRESA").ultimos(1).salvo(semSacador, u" ")},
              {94, 107, Z(14, "INSCRICAO_EMPRESA").primeiros(14).salvo(semSacador, u"              ")}},
             titulo(),
             {{140, 142, Z(3, "CODIGO_BANCO")},
              {143, 147, S(5, texto(u"00501")).salvo(nao<vale<"IMPRIME_BOLETO", 1>>, u"00000")},
              {148, 149, u"01"},
              {150, 150, S(1, "ACEITE_COBRANCA").primeiros(1).traduzida(kAceiteInicial)},
              {151, 156, Z(6, "DATA_EMISSAO")},
              {157, 158, Z(2, "INSTRUCAO_1")},
              {159, 160, Z(2, "INSTRUCAO_2")},
              {161, 161, u"0"},
              {162, 173, Z(12, "VALOR_MORA_DIARIA").trecho(2, 12)},
              {174, 179, Z(6, "DATA_DESCONTO")},
              {180, 192, Z(13, "VALOR_DESCONTO")},
              {193, 205, zeros},
              {206, 218, Z(13, "VALOR_ABATIMENTO")},
              {219, 220, Z(2, "TIPO_INSCRICAO_CLIENTE")},
              {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
              {235, 274, T(40, "RAZAO_SOCIAL_CLIENTE")},
              {275, 314, T(40, "ENDERECO_CLIENTE")},
              {315, 326, T(12, "BAIRRO_CLIENTE")},
              {327, 334, Z(8, "CEP_CLIENTE")},
              {335, 349, T(15, "CIDADE_CLIENTE")},
              {350, 351, T(2, "UF_CLIENTE")},
              {352, 391, espacos},
              {392, 393, u"00"},
              {394, 394, u"0"},
              {395, 400, Z(6, contador())}}})};
    return r;
}

const Registro& detalheAvalista() {
    // This record differs from the title detail in three ways. At 2–17 it always names the
    // company, whatever TIPO_CNPJ_REMESSA says. At 74–82 it holds part of VALOR_MULTA_FORMATADO
    // instead of the percentage. At 140–272 it holds the guarantor's name and address, followed by
    // the company's registration again.
    static const Registro r{QStringLiteral("detalhe do sacador avalista"), 400,
                            juntarCampos({{{1, 1, u"1"},
                                           {2, 3, Z(2, "TIPO_INSCRICAO_EMPRESA").primeiros(2)},
                                           {4, 17, Z(14, "INSCRICAO_EMPRESA").primeiros(14)}},
                                          chavesEMulta(),
                                          {{74, 82, Z(9, "VALOR_MULTA_FORMATADO").trecho(2, 9)},
                                           {83, 88, espacos},
                                           {89, 92, u"0000"},
                                           {93, 107, espacos}},
                                          titulo(),
                                          {{140, 179, T(40, "SACADOR_AVALISTA")},
                                           {180, 219, T(40, "LOGRADOURO_SACADOR")},
                                           {220, 231, T(12, "BAIRRO_SACADOR")},
                                           {232, 239, Z(8, "CEP_SACADOR").primeiros(8).limpa()},
                                           {240, 254, T(15, "CIDADE_SACADOR")},
                                           {255, 256, T(2, "ESTADO_SACADOR")},
                                           {257, 258, Z(2, "TIPO_INSCRICAO_EMPRESA").primeiros(2)},
                                           {259, 272, Z(14, "INSCRICAO_EMPRESA").primeiros(14)},
                                           {273, 394, espacos},
                                           {395, 400, Z(6, contador())}}})};
    return r;
}

} // namespace

const Variante& varianteBanestes(const QString& nome) {
    // varianteUnica gets the header, the title detail and the counter-numbered trailer under the
    // one name "banestes". The lambda then adjusts the layout it was given.
    return varianteUnica(nome, QStringLiteral("banestes"), cabecalho(), detalhe(), trailer9Contador(),
                         [](Leiaute& l, Variante&) {
                             // Appended after what porLinha already holds, so for a row where
                             // detalheDoAvalista holds, the guarantor record comes after the title
                             // detail. Rows where it does not hold get no second record.
                             l.porLinha.push_back({&detalheAvalista(), detalheDoAvalista});
                         });
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(banestes, cobranca::remessa::varianteBanestes)
