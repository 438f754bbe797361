// The Banco Rendimento 400-character layout, every field of a fixed width, with titles registered through
// Bradesco; its second version adds the correspondent's number, the fine, the guarantor and invoice
// records and a counter of its own. Intercap writes the same layout under its own identity.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/registros_comuns.h"

#include <deque>

namespace cobranca::remessa {

namespace {

bool moedaReal(Contexto& c) {
    return c.numero("MOEDA") == 9;
}

const Registro& cabecalho() {
    static const Registro r{QStringLiteral("cabeçalho"),
                            400,
                            {
                                {1, 1, u"0"},
                                {2, 2, u"1"},
                                {3, 9, u"REMESSA"},
                                {10, 11, u"01"},
                                {12, 26, A(15, texto(u"COBRANCA"))},
                                {27, 46, A(20, "IDENTIFICACAO_EMPRESA_COBRANCA")},
                                {47, 76, A(30, "NOME_EMPRESA").maiusculas().limpa()},
                                {77, 94, A(18, texto(u"633BCO RENDIMENTO"))},
                                {95, 100, N(6, "DATA_REMESSA")},
                                {101, 394, espacos},
                                {395, 400, u"000001"},
                            }};
    return r;
}

const Registro& detalhe() {
    static const Registro r{
        QStringLiteral("detalhe"),
        400,
        {
            {1, 1, u"1"},
            {2, 3, N(2, "TIPO_INSCRICAO_EMPRESA")},
            {4, 17, N(14, "INSCRICAO_EMPRESA")},
            {18, 37, A(20, "IDENTIFICACAO_EMPRESA_COBRANCA")},
            {38, 62, A(25, "SEU_NUMERO").maiusculas()},
            {63, 70, espacos},
            {71, 83, N(13, "NOSSO_NUMERO").maiusculas()},
            {84, 107, espacos},
            {108, 108, u"4"},
            {109, 110, N(2, "CODIGO_INSTRUCAO_COBRANCA")},
            {111, 120, A(10, "NUMERO_TITULO").maiusculas()},
            {121, 126, N(6, "DATA_VENCIMENTO")},
            {127, 139, N(13, "VALOR")},
            {140, 142, u"237"},
            {143, 147, u"00000"},
            {148, 149, A(2, "ESPECIE_BOLETO").traduzida(kEspecieDmNp)},
            {150, 150, A(1, "ACEITE_COBRANCA").traduzida(kAceite)},
            {151, 156, N(6, "DATA_EMISSAO")},
            {157, 158, N(2, "INSTRUCAO_1")},
            {159, 160, N(2, "INSTRUCAO_2")},
            {161, 173, N(13, "VALOR_MORA_DIARIA")},
            {174, 179, N(6, "DATA_DESCONTO")},
            {180, 192, N(13, "VALOR_DESCONTO")},
            {193, 205, zeros},
            {206, 218, N(13, "VALOR_ABATIMENTO")},
            {219, 220, N(2, "TIPO_INSCRICAO_CLIENTE")},
            {221, 234, N(14, "CPF_CNPJ_CLIENTE")},
            {235, 264, A(30, "RAZAO_SOCIAL_CLIENTE").maiusculas().limpa()},
            {265, 274, espacos},
            {275, 314, A(40, "ENDERECO_CLIENTE").maiusculas().limpa()},
            {315, 326, A(12, "BAIRRO_CLIENTE").maiusculas().limpa()},
            {327, 334, N(8, "CEP_CLIENTE")},
            {335, 349, A(15, "CIDADE_CLIENTE")},
            {350, 351, A(2, "UF_CLIENTE")},
            {352, 381, A(30, "SACADOR_AVALISTA").salvo(semSacador, u"").maiusculas().limpa()},
            {382, 391, espacos},
            {392, 393, N(2, "DIAS_PROTESTO")},
            {394, 394, A(1, texto(u"2")).salvo(moedaReal, u"1")},
            {395, 400, N(6, "SEQUENCIAL_LINHA")},
        }};
    return r;
}

// Titles of Bradesco carry the number in Bradesco's own format.
QString nossoNumeroDoBanco(QStringView, Contexto& c) {
    return c.texto(c.texto("CODIGO_BANCO") == u"237" ? "NOSSO_NUMERO_BRADESCO" : "NOSSO_NUMERO").toString();
}
// The percentage with two decimals ("0200"), with two more.
QString percentualQuatroDecimais(QStringView percentual, Contexto&) {
    return percentual.toString() + QStringLiteral("00");
}

// The family's switches of a member.
enum : unsigned {
    kContador = 1u << 0, // records numbered by the writer, guarantor and invoice records after the detail
};

const std::vector<Membro>& membros() {
    static const std::vector<Membro> m{
        {QStringLiteral("rendimento"), {}, {}, {}, 0},
        {QStringLiteral("rendimento_v2"),
         {},
         juntarCampos({{{2, 3, N(2, "TIPO_INSCRICAO_SACADOR2")}, {4, 17, N(14, "INSCRICAO_EMPRESA_SACADOR")}},
                       blocoSegundoNumeroEMulta(
                           zeros, N(13, calc(nossoNumeroDoBanco)).maiusculas(),
                           N(13, calc(percentualQuatroDecimais, "PORCENTAGEM_MULTA_CHAR")).maiusculas()),
                       {
                           {108, 108, N(1, "CARTEIRA_IMPRESSAO")},
                           {140, 142, N(3, "CODIGO_BANCO")},
                           {395, 400, N(6, contador())},
                       }}),
         {{395, 400, N(6, contador())}},
         kContador},
        // The bank's layout leaves the title's identification out of the detail (25 blanks for the
        // company's control field, blanks for the bank's number) and puts the control field's first ten
        // characters, the account key, in the document number: a return could never be matched to its
        // title. The control field (account and title keys) and the bank's number go where the reference
        // has them.
        {QStringLiteral("intercap"),
         {
             {27, 46, N(20, "CODIGO_EMPRESA_BANCO")},
             {77, 79, N(3, texto(u"630"))},
             {80, 94, A(15, texto(u"INTERCAP"))},
         },
         {
             {18, 37, A(20, "CODIGO_EMPRESA_BANCO")},
             {63, 70, u"00000000"},
             {108, 108, u"1"},
             {111, 120, A(10, "SEU_NUMERO").maiusculas()},
             {140, 142, u"630"},
             {327, 334, N(8, "CEP_CLIENTE").maiusculas().limpa()},
             {335, 349, A(15, "CIDADE_CLIENTE").maiusculas().limpa()},
             {350, 351, A(2, "UF_CLIENTE").maiusculas().limpa()},
             {392, 393, N(2, "DIAS_PROTESTO").maiusculas().limpa()},
             {394, 394, u"0"},
         },
         {},
         0},
    };
    return m;
}

} // namespace

const Variante& varianteRendimento(const QString& nome) {
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        montar400(
            d, membros(), {cabecalho(), detalhe(), trailer9TotalLinhasFixo()},
            [](const Membro& m, Montado400& x) {
                if (m.opcoes & kContador) {
                    x.leiaute.porLinha.push_back({&registroAvalista5(), imprimeAvalista});
                    x.leiaute.porLinha.push_back({&registroNota4Longo(SlotsVazios::Brancos), temNotaSaida});
                }
            });
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(rendimento, cobranca::remessa::varianteRendimento)
REMESSA_EXPORTA(rendimento_v2, cobranca::remessa::varianteRendimento)
REMESSA_EXPORTA(intercap, cobranca::remessa::varianteRendimento)
