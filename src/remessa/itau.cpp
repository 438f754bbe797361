// The Itaú 400-character layout: the reference (400 characters at item 1, 444 at item 2 with the
// invoice key before the sequence), Evolut (its own 444 form and a tail of spaces at item 1), UBS Pactual
// (the same layout as a pledge of receivables) and the older writer on the host's own dataset.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"

#include <deque>

namespace cobranca::remessa {

namespace {

// The header up to the company name, the same in every form.
std::vector<Campo> inicioCabecalho() {
    // Returns positions 1–46 as a fresh vector on each call, so a form can append its own fields
    // from 47 on without touching another form's copy.
    return {
        {1, 1, u"0"},
        {2, 2, u"1"},
        {3, 9, S(7, texto(u"REMESSA"))},
        {10, 11, u"01"},
        {12, 26, S(15, texto(u"COBRANCA"))},
        {27, 38, Z(12, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(12)},
        {39, 46, espacos},
    };
}

// Appends b to the copy of a, with a's fields first. Records are built from pieces whose positions
// follow on: cabecalho444 joins 1–46, 47–100, 101–438 and 439–444 in that order.
std::vector<Campo> juntar(std::vector<Campo> a, const std::vector<Campo>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A function-local static, built on the first call, so the reference returned stays valid for the
// rest of the program. varianteItau copies it for each member before applying replacements. The
// sequence at 395–400 is the constant 000001, not a row's SEQUENCIAL_LINHA.
const Registro& cabecalho400() {
    static const Registro r{QStringLiteral("cabeçalho"), 400,
                            juntar(inicioCabecalho(), {
                                                          {47, 76, S(30, "NOME_EMPRESA").primeiros(30)},
                                                          {77, 79, u"341"},
                                                          {80, 94, S(15, texto(u"BANCO ITAU SA"))},
                                                          {95, 100, Z(6, "DATA_REMESSA")},
                                                          {101, 394, espacos},
                                                          {395, 400, u"000001"},
                                                      })};
    return r;
}

// The parent company's name when the account has one.
QString nomeEmpresaMae(QStringView mae, Contexto& c) {
    // Falls back to NOME_EMPRESA when NOME_EMPRESA_MAE is null. Otherwise it writes the text
    // handed in as mae.
    return c.nulo("NOME_EMPRESA_MAE") ? c.texto("NOME_EMPRESA").toString() : mae.toString();
}

// The remittance number block the 444 forms carry after the date.
std::vector<Campo> blocoMX(int fimEspacos) {
    // fimEspacos sets where the closing spaces end, so the caller decides what follows.
    // blocoMX(438) fills 101–438 and leaves 439–444 for the 444 header's sequence. blocoMX(394)
    // fills 101–394 and leaves the 400 header's 395–400 in place for Evolut.
    return {
        {101, 108, espacos},
        {109, 110, u"MX"},
        {111, 117, N(7, "NUMERO_REMESSA")},
        {118, fimEspacos, espacos},
    };
}

// Differs from cabecalho400 in the name at 47–76, taken through nomeEmpresaMae, and in the MX
// block after the date. The sequence moves to 439–444 to close the 444-character line.
const Registro& cabecalho444() {
    static const Registro r{
        QStringLiteral("cabeçalho 444"), 444,
        juntar(juntar(inicioCabecalho(),
                      {
                          {47, 76, S(30, calc(nomeEmpresaMae, "NOME_EMPRESA_MAE")).primeiros(30)},
                          {77, 79, u"341"},
                          {80, 94, S(15, texto(u"BANCO ITAU SA"))},
                          {95, 100, Z(6, "DATA_REMESSA")},
                      }),
               juntar(blocoMX(438), {{439, 444, u"000001"}}))};
    return r;
}

// Positions 1–394 of the detail, the same in both forms.
std::vector<Campo> corpoDetalhe() {
    // Shared by detalhe400 and detalhe444, which differ only from 395 on. DATA_VENCIMENTO is
    // written twice, at 121–126 and again at 386–391.
    return {
        {1, 1, u"1"},
        {2, 3, u"04"},
        {4, 17, Z(14, "INSCRICAO_EMPRESA")},
        {18, 29, Z(12, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(12)},
        {30, 37, espacos},
        {38, 62, S(25, "SEU_NUMERO")},
        {63, 70, Z(8, "NOSSO_NUMERO").primeiros(8)},
        {71, 83, zeros},
        {84, 86, Z(3, "CARTEIRA_IMPRESSAO")},
        {87, 107, espacos},
        {108, 108, S(1, "TIPO_CARTEIRA")},
        {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
        {111, 120, S(10, "NUMERO_TITULO").ultimos(10)},
        {121, 126, Z(6, "DATA_VENCIMENTO")},
        {127, 139, raw("VALOR").larguraLivre()},
        {140, 142, u"341"},
        {143, 147, u"00000"},
        {148, 149, Z(2, "ESPECIE_BOLETO").primeiros(2)},
        {150, 150, S(1, "ACEITE_COBRANCA").traduzida(kAceite)},
        {151, 156, Z(6, "DATA_EMISSAO")},
        {157, 158, Z(2, "INSTRUCAO_1").primeiros(2)},
        {159, 160, Z(2, "INSTRUCAO_2").primeiros(2)},
        {161, 173, Z(13, "VALOR_MORA_DIARIA").arredondado()},
        {174, 179, Z(6, "DATA_DESCONTO")},
        {180, 192, Z(13, "VALOR_DESCONTO")},
        {193, 205, zeros},
        {206, 218, N(13, "VALOR_ABATIMENTO")},
        {219, 220, Z(2, "TIPO_INSCRICAO_CLIENTE")},
        {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
        {235, 264, T(30, "RAZAO_SOCIAL_CLIENTE")},
        {265, 274, espacos},
        {275, 314, T(40, "ENDERECO_CLIENTE")},
        {315, 326, T(12, "BAIRRO_CLIENTE")},
        {327, 334, Z(8, "CEP_CLIENTE")},
        {335, 349, T(15, "CIDADE_CLIENTE")},
        {350, 351, T(2, "UF_CLIENTE")},
        {352, 352, espacos},
        {353, 381, T(29, "SACADOR_AVALISTA").salvo(semSacador, u"")},
        {382, 385, espacos},
        {386, 391, Z(6, "DATA_VENCIMENTO")},
        {392, 393, Z(2, "DIAS_PROTESTO")},
        {394, 394, espacos},
    };
}

const Registro& detalhe400() {
    static const Registro r{QStringLiteral("detalhe"), 400,
                            juntar(corpoDetalhe(), {{395, 400, Z(6, "SEQUENCIAL_LINHA")}})};
    return r;
}

// The 44-character invoice key takes 395–438 and pushes the sequence to 439–444: 394 + 44 + 6 =
// 444.
const Registro& detalhe444() {
    static const Registro r{QStringLiteral("detalhe 444"), 444,
                            juntar(corpoDetalhe(), {{395, 438, S(44, "CHAVE_ACESSO_NFE")},
                                                    {439, 444, Z(6, "SEQUENCIAL_LINHA")}})};
    return r;
}

// Evolut's 444 detail: the 400-character detail followed by the invoice key.
const Registro& caudaEvolut() {
    // Holds only the key at 401–444. varianteItau uses it as the tail of the member's 400 detail,
    // so the sequence stays at 395–400 and the key follows it, unlike detalhe444.
    static const Registro r{QStringLiteral("detalhe 444"), 444, {{401, 444, S(44, "CHAVE_ACESSO_NFE")}}, 401};
    return r;
}

// Both forms are built on the first call, whatever length is asked for. Any length other than 444
// gets the 400 form. In each form the last six positions carry TOTAL_LINHAS.
const Registro& trailer(int comprimento) {
    static const Registro r400{
        QStringLiteral("trailer"), 400, {{1, 1, u"9"}, {2, 394, espacos}, {395, 400, Z(6, "TOTAL_LINHAS")}}};
    static const Registro r444{QStringLiteral("trailer 444"),
                               444,
                               {{1, 1, u"9"}, {2, 438, espacos}, {439, 444, Z(6, "TOTAL_LINHAS")}}};
    return comprimento == 444 ? r444 : r400;
}

// Evolut's file ends with 43 spaces after the trailer's line end.
void espacosFinais(Contexto& c) {
    // Added as a trailer action to Evolut's 400 layout only. It is written with escreverParcial,
    // not as a record.
    c.arquivo.escreverParcial(QString(43, u' '));
}

// The older writer reads the host's own dataset, under its own column names; its fields follow the
// reference's positions, with agency, account and digit in place of the collection identification.
const Registro& cabecalhoProprio() {
    // Positions 27–38 hold agency (4), 00 (2), account (5) and digit (1), which make up the 12
    // characters the reference gives the collection identification. The literals carry their own
    // padding: COBRANCA plus seven spaces fills the 15 of 12–26, and 341BANCO ITAU SA plus two
    // spaces fills the 18 of 77–94.
    static const Registro r{QStringLiteral("cabeçalho"),
                            400,
                            {
                                {1, 1, u"0"},
                                {2, 2, u"1"},
                                {3, 9, u"REMESSA"},
                                {10, 11, u"01"},
                                {12, 26, u"COBRANCA       "},
                                {27, 30, Z(4, "PREFIXO_AGENCIA").primeiros(4)},
                                {31, 32, u"00"},
                                {33, 37, Z(5, "CONTA").primeiros(5)},
                                {38, 38, S(1, "DIGITO_CONTA_CORRENTE").primeiros(1)},
                                {39, 46, espacos},
                                {47, 76, S(30, "NOME_EMPRESA").primeiros(30)},
                                {77, 94, u"341BANCO ITAU SA  "},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 394, espacos},
                                {395, 400, u"000001"},
                            }};
    return r;
}

const Registro& detalheProprio() {
    // Writes code 02 at 2–3 where the reference writes 04, and puts agency, 00, account and digit
    // at 18–29. These are fixed rather than read: species 01, acceptance N, instructions 0000,
    // zero interest, zeros over 193–218, blank guarantor and 00 protest days.
    static const Registro r{QStringLiteral("detalhe"),
                            400,
                            {
                                {1, 1, u"1"},
                                {2, 3, u"02"},
                                {4, 17, Z(14, "INSCRICAO")},
                                {18, 21, Z(4, "PREFIXO_AGENCIA").primeiros(4)},
                                {22, 23, u"00"},
                                {24, 28, Z(5, "CONTA").primeiros(5)},
                                {29, 29, S(1, "DIGITO_CONTA_CORRENTE").primeiros(1)},
                                {30, 37, espacos},
                                {38, 62, Z(25, "SEQUENCIAL_TITULO_RECEBER").primeiros(25)},
                                {63, 70, Z(8, "NUMERO_TITULO_BANCO").primeiros(8)},
                                {71, 83, zeros},
                                {84, 86, Z(3, "CARTEIRA").primeiros(3)},
                                {87, 107, espacos},
                                {108, 108, S(1, "TIPO_CARTEIRA").primeiros(1)},
                                {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA").primeiros(2)},
                                {111, 120, S(10, "NUMERO_TITULO").ultimos(10)},
                                {121, 126, Z(6, "DATA_VENCIMENTO").primeiros(6)},
                                {127, 139, Z(13, "VALOR").primeiros(13)},
                                {140, 142, u"341"},
                                {143, 147, u"00000"},
                                {148, 149, u"01"},
                                {150, 150, u"N"},
                                {151, 156, Z(6, "DATA_EMISSAO").primeiros(6)},
                                {157, 160, u"0000"},
                                {161, 173, zeros},
                                {174, 179, Z(6, "DATA_DESCONTO").primeiros(6)},
                                {180, 192, Z(13, "DESCONTO").primeiros(13)},
                                {193, 218, zeros},
                                {219, 220, Z(2, "TIPO_INSCRICAO").primeiros(2)},
                                {221, 234, Z(14, "CNPJ").primeiros(14)},
                                {235, 264, T(30, "RAZAO_SOCIAL")},
                                {265, 274, espacos},
                                {275, 314, T(40, "ENDERECO")},
                                {315, 326, T(12, "BAIRRO")},
                                {327, 334, Z(8, "CEP").primeiros(8)},
                                {335, 349, T(15, "CIDADE")},
                                {350, 351, T(2, "UF")},
                                {352, 385, espacos},
                                {386, 391, Z(6, "DATA_VENCIMENTO").primeiros(6)},
                                {392, 393, u"00"},
                                {394, 394, espacos},
                                {395, 400, Z(6, "SEQUENCIAL_LINHA")},
                            }};
    return r;
}

// Only the kPropria member sets variante.dataset, to this.
DataSetRemessa& arquivoItau(TF_ArquivoRemessaDetalhe& job) {
    return job.Q_ArquivoItau();
}

// The family's switches of a member (replacements apply to the 400-character records).
enum : unsigned {
    // varianteItau tests kPropria first, then k444, then kEvolut, so a member with several
    // switches would get only the first that matches. Each member below sets at most one switch.
    k444 = 1u << 0,     // the reference's 444 form: the invoice key before the sequence
    kEvolut = 1u << 1,  // Evolut's 444 form and the spaces after the trailer
    kPropria = 1u << 2, // the host's own Itaú dataset and layout
};

// Header and detail replacements are applied through alterarRegistro to copies of cabecalho400 and
// detalhe400. ubspactual writes 18 and CAUCAO RECEBIV in the header, writes zeros for the bank
// number and the rebate, and takes NUMERO_TITULO without the reference's ultimos(10). Having no
// switch, it gets only the 400 form.
const std::vector<Membro>& membros() {
    static const std::vector<Membro> m{
        {QStringLiteral("itau_jan00"), {}, {}, {}, k444},
        {QStringLiteral("itau_jan00Evolut"), {}, {}, {}, kEvolut},
        {QStringLiteral("ubspactual"),
         {{10, 11, u"18"}, {12, 26, S(15, texto(u"CAUCAO RECEBIV"))}},
         {{63, 70, u"00000000"}, {111, 120, S(10, "NUMERO_TITULO")}, {206, 218, zeros}},
         {},
         0},
        {QStringLiteral("itau"), {}, {}, {}, kPropria},
    };
    return m;
}

// The layouts point into this struct's own records, so a Montado must stay where it was built. The
// family keeps them in a std::deque, whose emplace_back leaves earlier elements in place.
struct Montado {
    Registro cabecalho, detalhe, cabecalho444;
    Leiaute leiaute, leiaute444;
    Variante variante;
};

} // namespace

// The lambda runs over membros() once, on the first call. Every exported name comes here, and
// familia.variante picks the member by that name.
const Variante& varianteItau(const QString& nome) {
    static const Familia<Montado> familia([](std::deque<Montado>& d) {
        for (const Membro& m : membros()) {
            Montado& x = d.emplace_back();
            x.variante.nome = m.nome;
            // Uses the fixed records and the 400 trailer, with no replacements and no 444 form.
            // The continue skips the rest of the loop body.
            if (m.opcoes & kPropria) {
                x.leiaute.cabecalho = {{&cabecalhoProprio()}};
                x.leiaute.porLinha = {{&detalheProprio()}};
                x.leiaute.trailer = {{&trailer(400)}};
                x.variante.itens = {{LayoutCnab400, &x.leiaute}};
                x.variante.dataset = arquivoItau;
                continue;
            }
            // Stored in x so the layout can point at these per-member copies.
            x.cabecalho = alterarRegistro(cabecalho400(), m.cabecalho);
            x.detalhe = alterarRegistro(detalhe400(), m.detalhe);
            x.leiaute.cabecalho = {{&x.cabecalho}};
            x.leiaute.porLinha = {{&x.detalhe}};
            x.leiaute.trailer = {{&trailer(400)}};
            x.variante.itens = {{LayoutCnab400, &x.leiaute}};
            // The reference 444 form uses the shared statics unchanged, so member replacements
            // reach only the 400 form.
            if (m.opcoes & k444) {
                x.leiaute444.cabecalho = {{&cabecalho444()}};
                x.leiaute444.porLinha = {{&detalhe444()}};
                x.leiaute444.trailer = {{&trailer(444)}};
                x.variante.itens.push_back({LayoutCnab444, &x.leiaute444});
            } else if (m.opcoes & kEvolut) {
                // Only Evolut's 400 trailer gets espacosFinais. Its 444 layout below reuses
                // trailer(400) without that action.
                x.leiaute.trailer.push_back({.acao = espacosFinais});
                // Replaces 101–394 of the 400 header with the MX block and leaves its 000001 at
                // 395–400 in place.
                x.cabecalho444 =
                    alterarRegistro(cabecalho400(), blocoMX(394), QStringLiteral("cabeçalho 444"));
                x.leiaute444.cabecalho = {{&x.cabecalho444}};
                // Each row writes the member's 400 detail, sequence included, followed by
                // caudaEvolut's key.
                x.leiaute444.porLinha = {{.registro = &x.detalhe, .cauda = &caudaEvolut()}};
                x.leiaute444.trailer = {{&trailer(400)}};
                x.variante.itens.push_back({LayoutCnab444, &x.leiaute444});
            }
        }
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(itau_jan00, cobranca::remessa::varianteItau)
REMESSA_EXPORTA(itau_jan00Evolut, cobranca::remessa::varianteItau)
REMESSA_EXPORTA(ubspactual, cobranca::remessa::varianteItau)
REMESSA_EXPORTA(itau, cobranca::remessa::varianteItau)
