// The Banco Industrial do Brasil 400-character layout, and Banco Pine, which writes the same records
// under its own identity. Every record after the header carries the writer's counter; a title may be
// followed by the guarantor record and, in the later members, by the invoice record.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/registros_comuns.h"

#include <deque>

namespace cobranca::remessa {

namespace {

// Slot in the context's memo that prepararPine fills and that the Pine header (27–34) and detail
// (18–37) read back.
enum Memo { kIdentificacaoPine = 0 };

// Base header of the family. The v2 and v3 members replace 47–76 with a computed name, and Pine
// replaces 12–26, 27–46 and the bank block at 77–94.
const Registro& cabecalho() {
    static const Registro r{QStringLiteral("cabeçalho"),
                            400,
                            {
                                {1, 1, u"0"},
                                {2, 2, u"1"},
                                {3, 9, u"REMESSA"},
                                {10, 11, u"01"},
                                {12, 26, S(15, texto(u"COBRANCA"))},
                                {27, 40, Z(14, "CODIGO_EMPRESA_BANCO").primeiros(14)},
                                {41, 46, espacos},
                                {47, 76, T(30, "NOME_EMPRESA")},
                                {77, 79, u"604"},
                                {80, 94, S(15, texto(u"BCO INDUSTRIAL"))},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 394, espacos},
                                {395, 400, u"000001"},
                            }};
    return r;
}

// Base detail every member starts from; each member's detail list overrides the spans it names,
// e.g. the later ones rewrite 2–17, 108 and 140–142.
std::vector<Campo> detalheReferencia() {
    std::vector<Campo> d{
        {1, 1, u"1"},
        {2, 3, Z(2, "TIPO_INSCRICAO_SACADOR").primeiros(2)},
        {4, 17, Z(14, "INSCRICAO_EMPRESA").primeiros(14)},
        {18, 31, Z(14, "CODIGO_EMPRESA_BANCO").primeiros(14)},
        {32, 37, espacos},
        {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
        {63, 70, Z(8, "NOSSO_NUMERO").primeiros(8).maiusculas()},
        {71, 107, espacos},
        {108, 108, S(1, "CARTEIRA_IMPRESSAO").aparada().primeiros(1)},
        {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA").primeiros(2)},
        {111, 120, Z(10, "NUMERO_TITULO")},
        {121, 126, Z(6, "DATA_VENCIMENTO")},
        {127, 139, Z(13, "VALOR")},
        {140, 142, u"604"},
        {143, 147, u"00000"},
        {148, 149, u"01"},
        {150, 150, S(1, "ACEITE_COBRANCA").primeiros(1).traduzida(kAceiteInicial)},
        {151, 156, Z(6, "DATA_EMISSAO")},
        {157, 158, Z(2, "INSTRUCAO_1")},
        {159, 160, Z(2, "INSTRUCAO_2")},
    };
    for (const Campo& c : moraDescontoESacado()) d.push_back(c);
    // The sequence at 395–400 comes from the writer's counter rather than from a column, and the
    // trailer below uses the same counter.
    d.push_back({395, 400, Z(6, contador())});
    return d;
}

const Registro& detalhe() {
    static const Registro r{QStringLiteral("detalhe"), 400, detalheReferencia()};
    return r;
}

const Registro& trailer() {
    static const Registro r = trailer9(Z(6, contador()));
    return r;
}

// Only an exact "E" counts; any other value, an empty one included, selects the agency's data.
bool empresaNaRemessa(Contexto& c) {
    return c.texto("TIPO_CNPJ_REMESSA") == u"E";
}

// The account sends either the company's registration ("E") or the agency's, and names the company or
// the bank accordingly.
QString nomeNaRemessa(QStringView, Contexto& c) {
    return c.texto(empresaNaRemessa(c) ? "NOME_EMPRESA" : "NOME_BANCO").toString();
}
// With the company's registration, type "02" goes as "04" and any other type as "03". With the
// agency's, the first two characters of its type go as given.
QString tipoInscricaoV2(QStringView, Contexto& c) {
    if (empresaNaRemessa(c))
        return c.texto("TIPO_INSCRICAO_EMPRESA") == u"02" ? QStringLiteral("04") : QStringLiteral("03");
    return primeiros(c.texto("TIPO_INSCRICAO_AGENCIA"), 2).toString();
}
// Same choice as tipoInscricaoV2, but the company's type is passed through unchanged.
QString tipoInscricaoV3(QStringView, Contexto& c) {
    if (empresaNaRemessa(c)) return c.texto("TIPO_INSCRICAO_EMPRESA").toString();
    return primeiros(c.texto("TIPO_INSCRICAO_AGENCIA"), 2).toString();
}
QString inscricaoNaRemessa(QStringView, Contexto& c) {
    return c.texto(empresaNaRemessa(c) ? "INSCRICAO_EMPRESA" : "INSCRICAO_AGENCIA").toString();
}

// Outside bank 237 the second number is written as 13 spaces.
bool foraDoBanco237(Contexto& c) {
    return !vale<"CODIGO_BANCO", 237>(c);
}
// The later Industrial members leave the guarantor record out in wallet "4".
bool avalistaForaDaCarteira4(Contexto& c) {
    // startsWith means any wallet beginning with 4, e.g. "41", also drops the record, while an
    // empty wallet keeps it.
    return imprimeAvalista(c) && !c.texto("CARTEIRA_IMPRESSAO").startsWith(u'4');
}

// Pine's company identification, taken once from the first row.
void prepararPine(Contexto& c) {
    // A code that is empty or only spaces falls back to the collection identification; otherwise
    // the code goes as given, without trimming.
    const QStringView codigo = c.texto("CODIGO_EMPRESA_BANCO");
    c.memo[kIdentificacaoPine] =
        (codigo.trimmed().isEmpty() ? c.texto("IDENTIFICACAO_EMPRESA_COBRANCA") : codigo).toString();
}

// Eleven positions of the own number, used by the Industrial members (zeroed when foraDaCarteira6
// holds) and by Pine as is.
const Regra kNumero = Z(11, "NOSSO_NUMERO").primeiros(11).maiusculas();

// What the later members change besides the registration: the second number and fine block, the wallet
// as given and the title's own bank.
std::vector<Campo> posteriores(Regra numero, Regra segundo, Regra carteira) {
    // The wallet at 108 and the title's bank at 140–142, read from CODIGO_BANCO, replace the base
    // detail's wallet rule and its fixed "604".
    return juntarCampos({blocoSegundoNumeroEMulta(numero, segundo, kPercentualMulta4C),
                         {{108, 108, carteira}, {140, 142, Z(3, "CODIGO_BANCO")}}});
}
std::vector<Campo> posterioresIndustrial() {
    // The first number becomes eleven zeros when foraDaCarteira6 holds, and the second becomes
    // thirteen spaces when foraDoBanco237 holds. The wallet is S(1) without the base's
    // .aparada().primeiros(1).
    return posteriores(
        kNumero.salvo(foraDaCarteira6, u"00000000000"),
        Z(13, "NOSSO_NUMERO").primeiros(13).maiusculas().salvo(foraDoBanco237, u"             "),
        S(1, "CARTEIRA_IMPRESSAO"));
}

// The family's switches of a member.
enum : unsigned {
    kAvalista = 1u << 0,             // the guarantor record when the bill shows one
    kAvalistaSemCarteira4 = 1u << 1, // the same, except in wallet "4"
    kNota4 = 1u << 2,                // the long invoice record, empty slots blank
    kNota4Zeros = 1u << 3,           // the same, empty slots' date and key zeros
    kIdentificacao = 1u << 4,        // the company identification taken from the first row
};

// Each member lists its name, header fields, detail fields, an empty list and its switches. The
// first keeps the base records and only adds the guarantor record. v3 also writes the title number
// with S instead of Z and applies .aparada() to instruction, interest and discount columns. Pine
// passes spaces as its second number.
const std::vector<Membro>& membros() {
    static const std::vector<Membro> m{
        {QStringLiteral("industrial_brasil"), {}, {}, {}, kAvalista},
        {QStringLiteral("industrial_brasilv2"),
         {{47, 76, T(30, calc(nomeNaRemessa))}},
         juntarCampos(
             {{{2, 3, Z(2, calc(tipoInscricaoV2))}, {4, 17, Z(14, calc(inscricaoNaRemessa)).primeiros(14)}},
              posterioresIndustrial()}),
         {},
         kAvalistaSemCarteira4 | kNota4},
        {QStringLiteral("industrial_brasilv3"),
         {{47, 76, T(30, calc(nomeNaRemessa))}},
         juntarCampos(
             {{{2, 3, Z(2, calc(tipoInscricaoV3))}, {4, 17, Z(14, calc(inscricaoNaRemessa)).primeiros(14)}},
              posterioresIndustrial(),
              {
                  {111, 120, S(10, "NUMERO_TITULO")},
                  {157, 158, Z(2, "INSTRUCAO_1").aparada()},
                  {159, 160, Z(2, "INSTRUCAO_2").aparada()},
                  {161, 173, Z(13, "VALOR_MORA_DIARIA").aparada()},
                  {174, 179, Z(6, "DATA_DESCONTO").aparada()},
                  {180, 192, Z(13, "VALOR_DESCONTO").aparada()},
              }}),
         {},
         kAvalistaSemCarteira4 | kNota4Zeros},
        {QStringLiteral("pine"),
         {
             {12, 26, u"COBRANCA       "},
             {27, 34, Z(8, memo(kIdentificacaoPine))},
             {35, 46, espacos},
             {77, 79, u"643"},
             {80, 94, u"PINE S/A       "},
         },
         juntarCampos({{
                           {2, 3, Z(2, "TIPO_INSCRICAO_EMPRESA")},
                           {4, 17, S(14, "INSCRICAO_EMPRESA")},
                           {18, 37, S(20, memo(kIdentificacaoPine))},
                       },
                       posteriores(kNumero, espacos, S(1, "CARTEIRA_IMPRESSAO").primeiros(1))}),
         {},
         kNota4 | kIdentificacao},
    };
    return m;
}

} // namespace

const Variante& varianteIndustrialBrasil(const QString& nome) {
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        montar400(d, membros(), {cabecalho(), detalhe(), trailer()}, [](const Membro& m, Montado400& x) {
            // The checks run in this order, so a guarantor record is pushed before an invoice
            // record; v2 takes the blank-slot invoice record and v3 the zero-slot one.
            if (m.opcoes & kAvalista) x.leiaute.porLinha.push_back({&registroAvalista5(), imprimeAvalista});
            if (m.opcoes & kAvalistaSemCarteira4)
                x.leiaute.porLinha.push_back({&registroAvalista5(), avalistaForaDaCarteira4});
            if (m.opcoes & kNota4)
                x.leiaute.porLinha.push_back({&registroNota4Longo(SlotsVazios::Brancos), temNotaSaida});
            if (m.opcoes & kNota4Zeros)
                x.leiaute.porLinha.push_back({&registroNota4Longo(SlotsVazios::Zeros), temNotaSaida});
            // Only Pine sets preparar, so only its memo slot gets filled.
            if (m.opcoes & kIdentificacao) x.variante.preparar = prepararPine;
        });
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(industrial_brasil, cobranca::remessa::varianteIndustrialBrasil)
REMESSA_EXPORTA(industrial_brasilv2, cobranca::remessa::varianteIndustrialBrasil)
REMESSA_EXPORTA(industrial_brasilv3, cobranca::remessa::varianteIndustrialBrasil)
REMESSA_EXPORTA(pine, cobranca::remessa::varianteIndustrialBrasil)
