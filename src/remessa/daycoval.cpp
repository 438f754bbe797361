// Banco Daycoval's 400-character layout (bank 707): titles Daycoval collects itself and titles it collects
// through a correspondent bank (Bradesco, 237), with a short invoice record "4" after the detail of a title
// that has an electronic invoice. Records are numbered by the writer.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/registros_comuns.h"
#include "text/campos.h"

#include <deque>

namespace cobranca::remessa {

namespace {

// The columns are compared as the dataset gives them: "4 " is not the correspondent's wallet.
bool carteiraCorrespondente(Contexto& c) {
    // The wallet is compared as the exact text, so "4" takes the correspondent path and "4 " or
    // "04" does not.
    return c.texto("CARTEIRA_REMESSA") == u"4";
}
bool bancoDaycoval(Contexto& c) {
    // Bank 707 is Daycoval itself. Any other code, such as 237, is a title collected through a
    // correspondent.
    return c.texto("CODIGO_BANCO") == u"707";
}
// The instruction compared as the two-digit code the bank receives at 109–110: "1" and "01" are both the
// entry, "4" and "04" both the rebate.
bool instrucao(Contexto& c, QStringView codigo) {
    return CompletaZeros(c.texto("CODIGO_INSTRUCAO_COBRANCA"), 2) == codigo;
}
bool temNota(Contexto& c) {
    // What counts as null is decided by the dataset's nulo. A present but empty NOTA_SAIDA is
    // still not null, so it still adds record 4.
    return !c.nulo("NOTA_SAIDA");
}

QString maiusculasZ(QStringView v, int n) {
    // The value is cut to n characters, upper-cased A–Z, then filled with zeros to n, so the
    // result is always n wide. For example, "ab12" with n 8 gives an eight-character text.
    return CompletaZeros(MaiusculasAZ(primeiros(v, n)), n);
}

// The correspondent's number of a title: Bradesco's own for bank 237.
QString numeroCorrespondente(Contexto& c) {
    // Bank 237 takes NOSSO_NUMERO_BRADESCO; every other bank takes NOSSO_NUMERO. The width of 13
    // matches positions 71–83 of the detail.
    return maiusculasZ(c.texto(c.texto("CODIGO_BANCO") == u"237" ? "NOSSO_NUMERO_BRADESCO" : "NOSSO_NUMERO"),
                       13);
}
QString correspondenteNaCarteira4(QStringView, Contexto& c) {
    // Outside wallet 4 the field gets 13 spaces, so positions 71–83 keep their width.
    return carteiraCorrespondente(c) ? numeroCorrespondente(c) : QString(13, u' ');
}

// daycoval_102018: a title of another bank carries its number there on an entry, with the bank's use field.
QString blocoCorrespondente(QStringView, Contexto& c) {
    // The 37 characters are 13 for the correspondent's number plus 24 for the bank's use field,
    // covering positions 71–107. They are blank for Daycoval's own titles and for any instruction
    // other than the entry.
    if (bancoDaycoval(c) || !instrucao(c, u"01")) return QString(37, u' ');
    return numeroCorrespondente(c) +
           CompletaEspacos(MaiusculasAZ(primeiros(c.texto("USO_BANCO_COBRANCA"), 24)), 24);
}
QString nossoNumero102018(QStringView, Contexto& c) {
    // Eight characters wide for positions 63–70. Daycoval's own titles use NOSSO_NUMERO; titles of
    // other banks use the correspondent's number.
    return maiusculasZ(c.texto(bancoDaycoval(c) ? "NOSSO_NUMERO" : "NOSSO_NUMERO_BCOCORRESPONDENTE"), 8);
}
bool semAbatimentoNaInstrucao(Contexto& c) {
    // Used with salvo: on any instruction except 04 the rebate field is written as thirteen zeros.
    return !instrucao(c, u"04");
}

double descontoMaisAbatimento(Contexto& c) {
    return c.numero("VALOR_DESCONTO") + c.numero("VALOR_ABATIMENTO");
}
QString somaDescontoAbatimento(QStringView, Contexto& c) {
    // digitos writes a whole value as plain digits. For example, a discount of 150 plus a rebate
    // of 50 gives "200", which Z(13) pads to thirteen characters. A fractional value is written
    // with a comma instead.
    return digitos(descontoMaisAbatimento(c));
}
QString dataDescontoV2(QStringView, Contexto& c) {
    // If there is a discount or rebate but the discount date is "000000", the due date is sent in
    // its place. A date that is present is kept even when the sum is zero.
    if (descontoMaisAbatimento(c) > 0 && c.texto("DATA_DESCONTO") == u"000000")
        return c.texto("DATA_VENCIMENTO").toString();
    return c.texto("DATA_DESCONTO").toString();
}

const Registro& cabecalho() {
    // Every field is literal except the company's identification, name and remittance date. The
    // sequence is the fixed "000001" because this record is written first.
    static const Registro r{QStringLiteral("cabeçalho"),
                            400,
                            {
                                {1, 1, u"0"},
                                {2, 2, u"1"},
                                {3, 9, u"REMESSA"},
                                {10, 11, u"01"},
                                {12, 26, S(15, texto(u"COBRANCA"))},
                                {27, 46, S(20, "IDENTIFICACAO_EMPRESA_COBRANCA")},
                                {47, 76, T(30, "NOME_EMPRESA")},
                                {77, 94, S(18, texto(u"707DAYCOVAL SA"))},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 394, espacos},
                                {395, 400, u"000001"},
                            }};
    return r;
}

const Registro& detalhe() {
    // Positions 84–107 are emptied, then space-filled by S(24), for every wallet other than 4. The
    // sequence number at 395–400 comes from the writer's counter.
    static const Registro r{
        QStringLiteral("detalhe"),
        400,
        {
            {1, 1, u"1"},
            {2, 3, Z(2, "TIPO_INSCRICAO_SACADOR")},
            {4, 17, S(14, "INSCRICAO_EMPRESA")},
            {18, 37, S(20, "IDENTIFICACAO_EMPRESA_COBRANCA")},
            {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
            {63, 70, u"00000000"},
            {71, 83, S(13, calc(correspondenteNaCarteira4))},
            {84, 107,
             S(24, "USO_BANCO_COBRANCA").primeiros(24).maiusculas().salvo(nao<carteiraCorrespondente>, u"")},
            {108, 108, S(1, "CARTEIRA_REMESSA").primeiros(1).maiusculas()},
            {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
            {111, 120, S(10, "NUMERO_TITULO").primeiros(10).maiusculas()},
            {121, 126, Z(6, "DATA_VENCIMENTO")},
            {127, 139, Z(13, "VALOR")},
            {140, 142, u"707"},
            {143, 147, u"00000"},
            {148, 149, u"01"},
            {150, 150, S(1, "ACEITE_COBRANCA").primeiros(1).maiusculas()},
            {151, 156, Z(6, "DATA_EMISSAO")},
            {157, 160, u"0000"},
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
            {394, 394, Z(1, "MOEDA")},
            {395, 400, Z(6, contador())},
        }};
    return r;
}

// The short form of the invoice record: one invoice slot and spaces.
const Registro& nota4() {
    // The invoice slot is cut to 15 characters and the emission date to 8. The access key is
    // space-filled to 44.
    static const Registro r{QStringLiteral("nota fiscal 4"),
                            400,
                            {
                                {1, 1, u"4"},
                                {2, 16, S(15, "NOTA_SAIDA").primeiros(15)},
                                {17, 29, Z(13, "VALOR_TOTAL_NOTA_FORMATADO")},
                                {30, 37, S(8, "DATA_EMISSAO_NOTA").primeiros(8)},
                                {38, 81, S(44, "CHAVE_ACESSO_NFE")},
                                {82, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

const Registro& trailer() {
    return trailer9Contador();
}

Campo descontoComAbatimento() {
    // Positions 180–192 carry the sum of discount and rebate instead of the discount alone.
    return {180, 192, Z(13, calc(somaDescontoAbatimento))};
}
// What daycoval_102018 and daycovalv2 share: the guarantor's or the company's inscription, the
// correspondent's numbers of a title of another bank, the rebate only on the rebate instruction.
std::vector<Campo> versao102018(std::vector<Campo> outros) {
    // Positions 71–107 are one 37-character field here, where the base detail has two fields at
    // 71–83 and 84–107. Positions 161–173 (daily interest) are always zeros.
    std::vector<Campo> r{
        {2, 3, Z(2, "TIPO_INSCRICAO_SACADOR2")},
        {4, 17, S(14, "INSCRICAO_EMPRESA_SACADOR")},
        {63, 70, Z(8, calc(nossoNumero102018))},
        {71, 107, S(37, calc(blocoCorrespondente))},
        {161, 173, zeros},
        {206, 218, Z(13, "VALOR_ABATIMENTO").salvo(semAbatimentoNaInstrucao, u"0000000000000")},
        {352, 381, T(30, "SACADOR_AVALISTA_PREENCHIDO")},
    };
    // The member's own fields come after the shared ones. daycovalv2 adds the discount date at
    // 174–179 and the combined amount at 180–192.
    r.insert(r.end(), outros.begin(), outros.end());
    return r;
}

const std::vector<Membro>& membros() {
    // daycoval keeps the base detail unchanged. daycovalv1 zeros interest and rebate and puts
    // their sum into the discount.
    static const std::vector<Membro> m{
        {QStringLiteral("daycoval"), {}, {}, {}, 0},
        {QStringLiteral("daycovalv1"),
         {},
         {{161, 173, zeros}, descontoComAbatimento(), {206, 218, zeros}},
         {},
         0},
        {QStringLiteral("daycoval_102018"), {}, versao102018({}), {}, 0},
        {QStringLiteral("daycovalv2"),
         {},
         versao102018({{174, 179, Z(6, calc(dataDescontoV2))}, descontoComAbatimento()}),
         {},
         0},
    };
    return m;
}

} // namespace

const Variante& varianteDaycoval(const QString& nome) {
    // The family is built once, on the first call. Every member gets record 4 as a per-row step,
    // written only when temNota holds; the member itself is not consulted.
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        montar400(d, membros(), {cabecalho(), detalhe(), trailer()}, [](const Membro& m, Montado400& x) {
            x.leiaute.porLinha.push_back({&nota4(), temNota});
        });
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

// The four exported names are the member names listed in membros(), and all of them resolve
// through the same function.
REMESSA_EXPORTA(daycoval, cobranca::remessa::varianteDaycoval)
REMESSA_EXPORTA(daycovalv1, cobranca::remessa::varianteDaycoval)
REMESSA_EXPORTA(daycoval_102018, cobranca::remessa::varianteDaycoval)
REMESSA_EXPORTA(daycovalv2, cobranca::remessa::varianteDaycoval)
