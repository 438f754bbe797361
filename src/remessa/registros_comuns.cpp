/*
 * Shared pieces of the 400-character layouts: row conditions used by `salvo` and by extra records,
 * whole records kept as function-local statics built on first call, and blocks of detail fields
 * returned as new vectors. A variant joins blocks with juntarCampos or splices them into a base
 * with alterarRegistro; each block covers a fixed range of positions, so the caller must place it
 * where those positions belong. Records ending in the writer's counter number themselves, while
 * the TOTAL_LINHAS trailers take the count from the dataset.
 */
#include "remessa/registros_comuns.h"

#include "remessa/comum.h"

namespace cobranca::remessa {

// A null IMPRIME_SACADOR_AVALISTA reads as 0, so it gives false.
bool imprimeAvalista(Contexto& c) {
    return vale<"IMPRIME_SACADOR_AVALISTA", 1>(c);
}

// A row gets a note record only when NOTA_SAIDA is not null.
bool temNotaSaida(Contexto& c) {
    return !c.nulo("NOTA_SAIDA");
}

// Positions 2–121 are blank; the record carries the company's inscription, the guarantor's address
// and the file's record counter.
const Registro& registroAvalista5() {
    static const Registro r{QStringLiteral("sacador avalista 5"),
                            400,
                            {
                                {1, 1, u"5"},
                                {2, 121, espacos},
                                {122, 123, Z(2, "TIPO_INSCRICAO_EMPRESA").primeiros(2)},
                                {124, 137, Z(14, "INSCRICAO_EMPRESA").primeiros(14)},
                                {138, 177, T(40, "LOGRADOURO_SACADOR")},
                                {178, 189, T(12, "BAIRRO_SACADOR")},
                                {190, 197, Z(8, "CEP_SACADOR").primeiros(8).limpa()},
                                {198, 212, T(15, "CIDADE_SACADOR")},
                                {213, 214, T(2, "ESTADO_SACADOR")},
                                {215, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

// Zero or a negative percentage counts as no fine, which makes the fine blocks write their
// fallback texts.
bool semPercentualMulta(Contexto& c) {
    return c.numero("PORCENTAGEM_MULTA") <= 0;
}

// The trailers below differ only in this 6-wide rule at 395–400: the counter, TOTAL_LINHAS by Z (a
// longer text is written whole) or by N (trimmed and cut to exactly 6).
Registro trailer9(Regra numero) {
    return Registro{QStringLiteral("trailer"), 400, {{1, 1, u"9"}, {2, 394, espacos}, {395, 400, numero}}};
}

const Registro& trailer9Contador() {
    static const Registro r = trailer9(Z(6, contador()));
    return r;
}

const Registro& trailer9TotalLinhas() {
    static const Registro r = trailer9(Z(6, "TOTAL_LINHAS"));
    return r;
}

const Registro& trailer9TotalLinhasFixo() {
    static const Registro r = trailer9(N(6, "TOTAL_LINHAS"));
    return r;
}

// The N and A rules cut or pad to exactly their widths, so this header is always 400 characters,
// whatever the company name or code holds.
const Registro& cabecalhoBradesco() {
    static const Registro r{QStringLiteral("cabeçalho"),
                            400,
                            {
                                {1, 1, u"0"},
                                {2, 2, u"1"},
                                {3, 9, u"REMESSA"},
                                {10, 11, u"01"},
                                {12, 26, A(15, texto(u"COBRANCA"))},
                                {27, 46, N(20, "CODIGO_EMPRESA_BANCO")},
                                {47, 76, A(30, "NOME_EMPRESA").maiusculas().limpa()},
                                {77, 94, A(18, texto(u"237BRADESCO"))},
                                {95, 100, N(6, "DATA_REMESSA")},
                                {101, 108, espacos},
                                {109, 110, u"MX"},
                                {111, 117, N(7, "NUMERO_REMESSA")},
                                {118, 394, espacos},
                                {395, 400, u"000001"},
                            }};
    return r;
}

// An empty CARTEIRA_IMPRESSAO also differs from "6" and gives true.
bool foraDaCarteira6(Contexto& c) {
    return c.texto("CARTEIRA_IMPRESSAO") != u"6";
}

// Groups are joined in the order given, without sorting; gaps or overlaps surface only in
// verificarRegistro.
std::vector<Campo> juntarCampos(std::initializer_list<std::vector<Campo>> grupos) {
    std::vector<Campo> r;
    for (const auto& g : grupos) r.insert(r.end(), g.begin(), g.end());
    return r;
}

// Covers 63–107; the fine flag "2" and code "01" become "0" and "00" when semPercentualMulta
// holds.
std::vector<Campo> blocoSegundoNumeroEMulta(Regra numero, Regra segundo, Regra percentual) {
    return {
        {63, 73, numero},      {74, 86, segundo},
        {87, 89, espacos},     {90, 90, S(1, texto(u"2")).salvo(semPercentualMulta, u"0")},
        {91, 103, percentual}, {104, 105, S(2, texto(u"01")).salvo(semPercentualMulta, u"00")},
        {106, 107, espacos},
    };
}

// Covers 90–107; with no fine, zerosSemMulta picks "0" and "00" for the flag and code, otherwise
// one and two blanks.
std::vector<Campo> blocoMultaAbc(bool zerosSemMulta) {
    const bool z = zerosSemMulta;
    const char16_t* semPercentual = z ? u"" : u"             "; // Z(13) of nothing is 13 zeros
    return {{90, 90, S(1, texto(u"2")).salvo(semPercentualMulta, z ? u"0" : u" ")},
            {91, 103, kPercentualMulta4C.primeiros(13).maiusculas().salvo(semPercentualMulta, semPercentual)},
            {104, 105, S(2, texto(u"01")).salvo(semPercentualMulta, z ? u"00" : u"  ")},
            {106, 107, espacos}};
}

// Covers 161–394: amounts, the payer with a 30-character name followed by 10 blanks, the
// guarantor's name (empty when semSacador holds), protest days and "0" at 394.
std::vector<Campo> moraDescontoESacado() {
    return {
        {161, 173, Z(13, "VALOR_MORA_DIARIA")},
        {174, 179, Z(6, "DATA_DESCONTO")},
        {180, 192, Z(13, "VALOR_DESCONTO")},
        {193, 205, zeros},
        {206, 218, Z(13, "VALOR_ABATIMENTO")},
        {219, 220, Z(2, "TIPO_INSCRICAO_CLIENTE")},
        {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
        {235, 264, T(30, "RAZAO_SOCIAL_CLIENTE")},
        {265, 274, espacos},
        {275, 314, T(40, "ENDERECO_CLIENTE")},
        {315, 326, T(12, "BAIRRO_CLIENTE")},
        {327, 334, Z(8, "CEP_CLIENTE")},
        {335, 349, T(15, "CIDADE_CLIENTE")},
        {350, 351, T(2, "UF_CLIENTE")},
        {352, 381, T(30, "SACADOR_AVALISTA").salvo(semSacador, u"")},
        {382, 391, espacos},
        {392, 393, Z(2, "DIAS_PROTESTO")},
        {394, 394, u"0"},
    };
}

// Covers 161–218, with the caller's rule at 193–205.
std::vector<Campo> valoresDoTitulo(Regra preenchimento) {
    return {
        {161, 173, Z(13, "VALOR_MORA_DIARIA")}, {174, 179, Z(6, "DATA_DESCONTO")},
        {180, 192, Z(13, "VALOR_DESCONTO")},    {193, 205, preenchimento},
        {206, 218, Z(13, "VALOR_ABATIMENTO")},
    };
}

// Covers 315–351; T cuts district, city and state to their widths.
std::vector<Campo> pracaDoSacado() {
    return {
        {315, 326, T(12, "BAIRRO_CLIENTE")},
        {327, 334, Z(8, "CEP_CLIENTE")},
        {335, 349, T(15, "CIDADE_CLIENTE")},
        {350, 351, T(2, "UF_CLIENTE")},
    };
}

namespace {

Registro nota4Longo(SlotsVazios vazios) {
    // An empty slot: number, amount, date, access key.
    const Regra data = vazios == SlotsVazios::Zeros ? zeros : espacos;
    // Only the first slot comes from the row; in the two empty slots the number stays blank and
    // the amount zeros, while date and key follow `vazios`.
    return Registro{QStringLiteral("nota fiscal 4"),
                    400,
                    {
                        {1, 1, u"4"},
                        {2, 16, S(15, "NOTA_SAIDA").primeiros(15)},
                        {17, 29, Z(13, "VALOR_TOTAL_NOTA_FORMATADO")},
                        {30, 37, S(8, "DATA_EMISSAO_NOTA").primeiros(8)},
                        {38, 81, S(44, "CHAVE_ACESSO_NFE")},
                        {82, 96, espacos},
                        {97, 109, zeros},
                        {110, 117, data},
                        {118, 161, data},
                        {162, 176, espacos},
                        {177, 189, zeros},
                        {190, 197, data},
                        {198, 241, data},
                        {242, 394, espacos},
                        {395, 400, Z(6, contador())},
                    }};
}

} // namespace

// Both forms are built once, so callers may keep the reference.
const Registro& registroNota4Longo(SlotsVazios vazios) {
    static const Registro brancos = nota4Longo(SlotsVazios::Brancos);
    static const Registro zerados = nota4Longo(SlotsVazios::Zeros);
    return vazios == SlotsVazios::Zeros ? zerados : brancos;
}

} // namespace cobranca::remessa
