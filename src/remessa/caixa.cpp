// Caixa Econômica Federal CNAB 400: the reference and v2 (seven-digit company code, the interest date), both
// with a message record carrying the bank's bill observation after every title whose bill the bank
// issues, and records numbered by the writer's own counter.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/observacao_boleto.h"
#include "remessa/registros_comuns.h"
#include "text/campos.h"

#include <deque>

namespace cobranca::remessa {

namespace {

// empresaImprime tests IMPRIME_BOLETO against 1 and bancoImprime tests it against 0, so any other
// value satisfies neither. In that case the detail writes 11 at 28–29 and no message record
// follows. naoRegistrada and semProtesto hold for every value but 1, an empty flag included.
constexpr Condicao empresaImprime = vale<"IMPRIME_BOLETO", 1>;
constexpr Condicao bancoImprime = vale<"IMPRIME_BOLETO", 0>;
constexpr Condicao naoRegistrada = nao<vale<"COBRANCA_REGISTRADA", 1>>;
constexpr Condicao semProtesto = nao<vale<"PROTESTAR", 1>>;

// A zero or negative fine writes 000000 as the fine date at 352–357.
bool semMulta(Contexto& c) {
    return !(c.numero("VALOR_MULTA_FORMATADO") > 0);
}

// Positions 57–58: registered with the company printing gives 14, unregistered gives 24. With any
// other IMPRIME_BOLETO it is 11 when registered and 21 when not, the same pair the message record
// repeats, since that record only follows bank-printed bills.
QString tipoCobranca(QStringView, Contexto& c) {
    const bool registrada = c.inteiro("COBRANCA_REGISTRADA") == 1;
    if (c.inteiro("IMPRIME_BOLETO") == 1) return registrada ? QStringLiteral("14") : QStringLiteral("24");
    return registrada ? QStringLiteral("11") : QStringLiteral("21");
}

// Positions 392–393: the protest days when PROTESTAR is 1, the return days otherwise.
QString diasProtestoOuDevolucao(QStringView, Contexto& c) {
    return c.texto(c.inteiro("PROTESTAR") == 1 ? "DIAS_PROTESTO" : "DIAS_DEVOLUCAO").toString();
}

// The observation of the bank the job is for, in six lines of 40.
void prepararMensagem(Contexto& c) {
    // Runs before each row's records. When the bank does not print, the slots keep the previous
    // row's lines, but they never reach the file because the message record is written under the
    // same bancoImprime condition.
    if (!bancoImprime(c)) return;
    // The bank code comes from the job parameter CODIGO_BANCO, not from the row; 240 is six lines
    // of 40.
    const QString texto = observacaoDaLinha(c, Contexto::lerInteiro(c.parametro("CODIGO_BANCO"))).left(240);
    // All six slots are assigned on each call, so a short text clears the lines an earlier row
    // left. For example, 100 characters fill slots 0 and 1, give slot 2 twenty and leave slots 3
    // to 5 empty.
    for (int i = 0; i < 6; ++i) c.rascunho[size_t(i)] = texto.mid(i * 40, 40);
}

const Registro& cabecalho() {
    // Built once on first call. The header is record 000001, and the writer's counter numbers
    // every later record from there.
    static const Registro r{QStringLiteral("cabeçalho"), 400,
                            cabecalhoCobranca({
                                {27, 30, Z(4, "PREFIXO_AGENCIA").primeiros(4)},
                                {31, 36, Z(6, "CODIGO_EMPRESA_BANCO")},
                                {37, 46, espacos},
                                {47, 76, T(30, "NOME_EMPRESA")},
                                {77, 94, S(18, texto(u"104C ECON FEDERAL"))},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 389, espacos},
                                {390, 394, Z(5, "NUMERO_REMESSA")},
                                {395, 400, u"000001"},
                            })};
    return r;
}

const Registro& detalhe() {
    // Bank-dependent choices in the detail: 28–29 is 20 when the company prints and 11 otherwise.
    // The nosso número at 59–73 becomes fifteen zeros unless the company prints. 107–108 is 01 for
    // registered and 02 otherwise. The acceptance at 150 is blank when unregistered. The fine date
    // becomes zeros when semMulta holds, and 395–400 takes the counter's next value.
    static const Registro r{
        QStringLiteral("detalhe"),
        400,
        {
            {1, 1, u"1"},
            {2, 3, Z(2, "TIPO_INSCRICAO_EMPRESA").primeiros(2)},
            {4, 17, Z(14, "INSCRICAO_EMPRESA")},
            {18, 21, Z(4, "PREFIXO_AGENCIA").primeiros(4)},
            {22, 27, Z(6, "CODIGO_EMPRESA_BANCO")},
            {28, 29, S(2, texto(u"20")).salvo(nao<empresaImprime>, u"11")},
            {30, 31, u"00"},
            {32, 56, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
            {57, 58, S(2, calc(tipoCobranca))},
            {59, 73,
             Z(15, "NOSSO_NUMERO").primeiros(15).maiusculas().salvo(nao<empresaImprime>, u"000000000000000")},
            {74, 76, espacos},
            {77, 106, espacos},
            {107, 108, S(2, texto(u"01")).salvo(naoRegistrada, u"02")},
            {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
            {111, 120, S(10, "NUMERO_TITULO").primeiros(10)},
            {121, 126, Z(6, "DATA_VENCIMENTO")},
            {127, 139, Z(13, "VALOR")},
            {140, 142, u"104"},
            {143, 147, u"00000"},
            {148, 149, Z(2, "ESPECIE_BOLETO")},
            {150, 150, S(1, "ACEITE_COBRANCA").salvo(naoRegistrada, u" ")},
            {151, 156, Z(6, "DATA_EMISSAO")},
            {157, 158, S(2, texto(u"01")).salvo(semProtesto, u"02")},
            {159, 160, u"00"},
            {161, 173, Z(13, "VALOR_MORA_DIARIA")},
            {174, 179, Z(6, "DATA_DESCONTO")},
            {180, 192, Z(13, "VALOR_DESCONTO")},
            {193, 205, zeros},
            {206, 218, Z(13, "VALOR_ABATIMENTO")},
            {219, 220, Z(2, calc(comoNumero, "TIPO_INSCRICAO_CLIENTE"))},
            {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
            {235, 274, T(40, "RAZAO_SOCIAL_CLIENTE")},
            {275, 314, T(40, "ENDERECO_CLIENTE")},
            {315, 326, T(12, "BAIRRO_CLIENTE")},
            {327, 334, Z(8, "CEP_CLIENTE")},
            {335, 349, T(15, "CIDADE_CLIENTE")},
            {350, 351, T(2, "UF_CLIENTE")},
            {352, 357, Z(6, "DATA_MULTA").salvo(semMulta, u"000000")},
            {358, 367, Z(10, "VALOR_MULTA_FORMATADO")},
            {368, 389, T(22, "SACADOR_AVALISTA")},
            {390, 391, u"00"},
            {392, 393, Z(2, calc(diasProtestoOuDevolucao))},
            {394, 394, Z(1, "MOEDA")},
            {395, 400, Z(6, contador())},
        }};
    return r;
}

const Registro& mensagem() {
    // Type 2, written after a detail only when the bank prints. Positions 143–382 are the six
    // rascunho lines prepararMensagem filled for the same row, cleaned by limpa, and 395–400 takes
    // its own counter value.
    static const Registro r{QStringLiteral("mensagem"),
                            400,
                            {
                                {1, 1, u"2"},
                                {2, 3, Z(2, "TIPO_INSCRICAO_EMPRESA").primeiros(2)},
                                {4, 17, Z(14, "INSCRICAO_EMPRESA")},
                                {18, 21, Z(4, "PREFIXO_AGENCIA").primeiros(4)},
                                {22, 27, Z(6, "CODIGO_EMPRESA_BANCO")},
                                {28, 56, espacos},
                                {57, 58, S(2, texto(u"11")).salvo(naoRegistrada, u"21")},
                                {59, 73, zeros},
                                {74, 106, espacos},
                                {107, 108, S(2, texto(u"01")).salvo(naoRegistrada, u"02")},
                                {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
                                {111, 139, espacos},
                                {140, 142, u"104"},
                                {143, 182, S(40, rascunho(0)).limpa()},
                                {183, 222, S(40, rascunho(1)).limpa()},
                                {223, 262, S(40, rascunho(2)).limpa()},
                                {263, 302, S(40, rascunho(3)).limpa()},
                                {303, 342, S(40, rascunho(4)).limpa()},
                                {343, 382, S(40, rascunho(5)).limpa()},
                                {383, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

const Registro& trailer() {
    // The trailer takes the counter's next value, so with one bank-printed title the records run 1
    // header, 2 detail, 3 message, 4 trailer.
    static const Registro r = trailer9(Z(6, contador()));
    return r;
}

const std::vector<Membro>& membros() {
    // caixa takes the records unaltered. caixav2 replaces header 31–46 to fit a seven-digit
    // company code and puts 007 at 101–103. It also replaces detail 18–27 with 000 and the
    // seven-digit code, dropping the agency prefix, and detail 74–106 to carry DATA_MORA at 78–83
    // followed by a 0.
    static const std::vector<Membro> m{
        {QStringLiteral("caixa"), {}, {}, {}, 0},
        {QStringLiteral("caixav2"),
         {
             {31, 37, Z(7, "CODIGO_EMPRESA_BANCO")},
             {38, 46, espacos},
             {101, 103, u"007"},
             {104, 389, espacos},
         },
         {
             {18, 20, u"000"},
             {21, 27, Z(7, "CODIGO_EMPRESA_BANCO")},
             {74, 77, espacos},
             {78, 83, Z(6, "DATA_MORA")},
             {84, 84, u"0"},
             {85, 106, espacos},
         },
         {},
         0},
    };
    return m;
}

} // namespace

const Variante& varianteCaixa(const QString& nome) {
    // Built once, on the first call for either name. The callback runs for each member and adds to
    // its layout the message record after each detail under bancoImprime, the
    // avisarFalhasObservacao action after the trailer, and prepararMensagem as the per-row step
    // that feeds the message lines.
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        montar400(d, membros(), {cabecalho(), detalhe(), trailer()}, [](const Membro& m, Montado400& x) {
            x.leiaute.porLinha.push_back({&mensagem(), bancoImprime});
            x.leiaute.trailer.push_back({.acao = avisarFalhasObservacao});
            x.variante.prepararLinha = prepararMensagem;
        });
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

// Both exports name the same function, which tells the two layouts apart by the variant name it
// receives.
REMESSA_EXPORTA(caixa, cobranca::remessa::varianteCaixa)
REMESSA_EXPORTA(caixav2, cobranca::remessa::varianteCaixa)
