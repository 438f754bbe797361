// Sicredi CNAB 400 (bank 748): letter codes for the kind of collection, eight-digit dates, the layout
// version in the header, and up to three records after a title's detail: the bill message ("2"), the
// guarantor ("6") and the discount ("7"). v1 sends the message after every title, in lines broken at word
// boundaries, and takes the guarantor's own inscription when the job has one.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/observacao_boleto.h"
#include "text/campos.h"

#include <deque>

namespace cobranca::remessa {

namespace {

// Passed to observacaoDaLinha so the observation text comes from the bank row with this code.
constexpr qint64 kBancoSicredi = 748;
// bancoImprime holds for any IMPRIME_BOLETO other than 1, while mensagemDoBanco needs exactly 0; a
// value such as 2 picks the bank's detail but no type-2 message in sicredi.
constexpr Condicao bancoImprime = nao<vale<"IMPRIME_BOLETO", 1>>;
constexpr Condicao naoRegistrada = nao<vale<"COBRANCA_REGISTRADA", 1>>;
constexpr Condicao semProtesto = nao<vale<"PROTESTAR", 1>>;
constexpr Condicao comSacador = vale<"IMPRIME_SACADOR_AVALISTA", 1>;
constexpr Condicao mensagemDoBanco = vale<"IMPRIME_BOLETO", 0>;

// A discount of zero or less writes no type-7 record.
bool comDesconto(Contexto& c) {
    return c.numero("VALOR_DESCONTO") > 0;
}

// The title number in ten characters: whole when it fits; a longer one keeps its characters 2 to 11, as
// the bank has always received it.
QString numeroTitulo(QStringView numero, Contexto&) {
    // A 12-character number "123456789012" keeps "2345678901"; an 11-character "12345678901" also
    // gives "2345678901", since characters 2 to 11 are all there are.
    return (numero.size() <= 10 ? numero : numero.sliced(1).first(std::min<qsizetype>(10, numero.size() - 1)))
        .toString();
}

QString nossoNumero9(QStringView numero, Contexto&) {
    // Takes at most nine characters and pads them on the left: "123" becomes "000000123", and
    // "12345678901" becomes "123456789".
    return CompletaZeros(primeiros(numero, 9), 9);
}

QString inscricaoSacador(QStringView sacador, Contexto& c) {
    // Falls back to the company's own inscription when the guarantor's is null or only blanks.
    if (c.nulo("INSCRICAO_EMPRESA_SACADOR") || sacador.trimmed().isEmpty())
        return c.texto("INSCRICAO_EMPRESA").toString();
    return sacador.toString();
}

// Registered titles say whether they go to protest; the others have no instruction (two blanks).
QString instrucaoProtesto(QStringView, Contexto& c) {
    // Checked before PROTESTAR, so an unregistered title never gets "06" whatever its protest
    // flag.
    if (naoRegistrada(c)) return QStringLiteral("  ");
    return semProtesto(c) ? QStringLiteral("00") : QStringLiteral("06");
}

// sicredi: the observation of the bills the bank issues, cut in four lines of 80.
void mensagemEmBlocos(Contexto& c) {
    // Returning here leaves the draft lines as the previous row left them; the type-2 record has
    // the same condition in sicredi, so those lines are not written.
    if (!mensagemDoBanco(c)) return;
    const QString texto = observacaoDaLinha(c, kBancoSicredi);
    // mid past the end gives empty text, so a 200-character observation fills lines of 80, 80 and
    // 40 characters and one empty line.
    for (int i = 0; i < 4; ++i) c.rascunho[size_t(i)] = texto.mid(i * 80, 80);
}

// sicrediv1: the observation of every title, in its first four non-empty lines.
void mensagemEmLinhas(Contexto& c) {
    int n = 0;
    // Blank lines from the wrapped observation are skipped and do not use up one of the four
    // slots; the loop stops once four lines are kept.
    for (const QString& linha : quebrarLinhas(observacaoDaLinha(c, kBancoSicredi), 80)) {
        if (n == 4) break;
        if (!linha.trimmed().isEmpty()) c.rascunho[size_t(n++)] = linha.left(80);
    }
    // Clears the unused slots so a shorter observation does not carry over the previous title's
    // lines, since v1 writes the message after every title.
    for (; n < 4; ++n) c.rascunho[size_t(n)].clear();
}

// Supplies the Sicredi columns from 27 on to cabecalhoCobranca: the eight-digit remittance date at
// 95–102 and the layout version "2.00" at 391–394.
const Registro& cabecalho() {
    static const Registro r{QStringLiteral("cabeçalho"), 400,
                            cabecalhoCobranca({
                                {27, 31, Z(5, "CODIGO_CEDENTE_FORMATADO").primeiros(5).limpa()},
                                {32, 45, Z(14, "INSCRICAO_EMPRESA")},
                                {46, 76, espacos},
                                {77, 94, S(18, texto(u"748SICREDI"))},
                                {95, 102, Z(8, "DATA_REMESSA")},
                                {103, 110, espacos},
                                {111, 117, Z(7, "NUMERO_REMESSA")},
                                {118, 390, espacos},
                                {391, 394, u"2.00"},
                                {395, 400, u"000001"},
                            })};
    return r;
}

// The detail of a bill the company issues.
const Registro& detalhe() {
    // Columns 2–3 are "AA" for registered titles and "C " otherwise, and columns 340–394 carry the
    // guarantor only when IMPRIME_SACADOR_AVALISTA is 1. The sequence number comes from
    // contador(), as in every Sicredi record.
    static const Registro r{
        QStringLiteral("detalhe"),
        400,
        {
            {1, 1, u"1"},
            {2, 3, S(2, texto(u"AA")).salvo(naoRegistrada, u"C ")},
            {4, 4, u"A"},
            {5, 16, espacos},
            {17, 19, u"AAA"},
            {20, 47, espacos},
            {48, 56, S(9, "NOSSO_NUMERO").primeiros(9)},
            {57, 62, espacos},
            {63, 70, Z(8, "DATA_INSTRUCAO")},
            {71, 71, espacos},
            {72, 72, u"N"},
            {73, 73, espacos},
            {74, 74, u"B"},
            {75, 78, u"0000"},
            {79, 82, espacos},
            {83, 92, zeros},
            {93, 96, F(4, "PORCENTAGEM_MULTA")},
            {97, 108, espacos},
            {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
            {111, 120, Z(10, calc(numeroTitulo, "NUMERO_TITULO"))},
            {121, 126, Z(6, "DATA_VENCIMENTO")},
            {127, 139, Z(13, "VALOR")},
            {140, 148, espacos},
            {149, 149, Z(1, "ESPECIE_BOLETO")},
            {150, 150, S(1, "ACEITE_COBRANCA").salvo(naoRegistrada, u" ")},
            {151, 156, Z(6, "DATA_EMISSAO")},
            {157, 158, S(2, calc(instrucaoProtesto))},
            {159, 160, Z(2, "DIAS_PROTESTO")},
            {161, 173, Z(13, "VALOR_MORA_DIARIA")},
            {174, 179, Z(6, "DATA_DESCONTO")},
            {180, 192, Z(13, "VALOR_DESCONTO")},
            {193, 205, zeros},
            {206, 218, Z(13, "VALOR_ABATIMENTO")},
            {219, 219, Z(1, calc(comoNumero, "TIPO_INSCRICAO_CLIENTE"))},
            {220, 220, u"0"},
            {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
            {235, 274, T(40, "RAZAO_SOCIAL_CLIENTE")},
            {275, 314, T(40, "ENDERECO_CLIENTE")},
            {315, 319, u"00000"},
            {320, 325, u"000000"},
            {326, 326, espacos},
            {327, 334, Z(8, "CEP_CLIENTE")},
            {335, 339, Z(5, "CODIGO_CLIENTE").ultimos(5)},
            {340, 353, Z(14, "INSCRICAO_EMPRESA").salvo(nao<comSacador>, u"00000000000000")},
            {354, 394, T(41, "SACADOR_AVALISTA").salvo(nao<comSacador>, u"")},
            {395, 400, Z(6, contador())},
        }};
    return r;
}

// What the detail of a bill the bank issues (and posts) has in place of the company's.
const std::vector<Campo>& boletoDoBanco() {
    // From column 335 on, the bank's version writes city, state and client code in place of the
    // guarantor fields; the postal code at 327–334 is kept.
    static const std::vector<Campo> c{
        {48, 56, espacos},
        {72, 72, u"S"},
        {74, 74, u"A"},
        {335, 359, T(25, "CIDADE_CLIENTE")},
        {360, 361, T(2, "UF_CLIENTE")},
        {362, 366, Z(5, "CODIGO_CLIENTE").ultimos(5)},
        {367, 394, espacos},
    };
    return c;
}

// Type 2 writes the four 80-character lines that prepararLinha left in rascunho, between the nosso
// número and the title number.
const Registro& mensagem() {
    static const Registro r{QStringLiteral("mensagem"),
                            400,
                            {
                                {1, 1, u"2"},
                                {2, 12, espacos},
                                {13, 21, S(9, "NOSSO_NUMERO").primeiros(9)},
                                {22, 101, S(80, rascunho(0)).limpa()},
                                {102, 181, S(80, rascunho(1)).limpa()},
                                {182, 261, S(80, rascunho(2)).limpa()},
                                {262, 341, S(80, rascunho(3)).limpa()},
                                {342, 351, Z(10, "NUMERO_TITULO").primeiros(10)},
                                {352, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

// Type 6 identifies the title by a nine-digit nosso número left-aligned in 15 characters and the
// ten-character title number, then gives the guarantor's name and address.
const Registro& sacador() {
    static const Registro r{QStringLiteral("sacador avalista"),
                            400,
                            {
                                {1, 1, u"6"},
                                {2, 16, S(15, calc(nossoNumero9, "NOSSO_NUMERO"))},
                                {17, 26, Z(10, calc(numeroTitulo, "NUMERO_TITULO"))},
                                {27, 31, Z(5, "CODIGO_CLIENTE").ultimos(5)},
                                {32, 45, Z(14, "INSCRICAO_EMPRESA")},
                                {46, 86, T(41, "SACADOR_AVALISTA")},
                                {87, 131, T(45, "LOGRADOURO_SACADOR")},
                                {132, 151, T(20, "CIDADE_SACADOR")},
                                {152, 159, T(8, "CEP_SACADOR")},
                                {160, 161, T(2, "ESTADO_SACADOR")},
                                {162, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

// Type 7 uses the same title key as type 6, followed by the inscription, the discount date and the
// discount value.
const Registro& desconto() {
    static const Registro r{QStringLiteral("desconto"),
                            400,
                            {
                                {1, 1, u"7"},
                                {2, 16, S(15, calc(nossoNumero9, "NOSSO_NUMERO"))},
                                {17, 26, Z(10, calc(numeroTitulo, "NUMERO_TITULO"))},
                                {27, 40, Z(14, "INSCRICAO_EMPRESA")},
                                {41, 46, Z(6, "DATA_DESCONTO")},
                                {47, 59, Z(13, "VALOR_DESCONTO")},
                                {60, 65, u"000000"},
                                {66, 78, zeros},
                                {79, 84, u"000000"},
                                {85, 97, zeros},
                                {98, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

// The trailer's sequence comes from the same contador() as the other records, so it numbers the
// trailer after all of them.
const Registro& trailer() {
    static const Registro r{QStringLiteral("trailer"),
                            400,
                            {
                                {1, 1, u"9"},
                                {2, 2, u"1"},
                                {3, 5, u"748"},
                                {6, 10, Z(5, "CODIGO_CEDENTE")},
                                {11, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

// v1: the message after every title, and the guarantor's inscription where the job has one.
constexpr unsigned kV1 = 1;

// Builds a new rule on each call, so every record that uses it gets its own copy.
Regra inscricaoV1() {
    return Z(14, calc(inscricaoSacador, "INSCRICAO_EMPRESA_SACADOR"));
}

// sicrediv1 replaces numeroTitulo with the plain first ten characters and takes the guarantor's
// inscription at 340–353.
const std::vector<Membro>& membros() {
    static const std::vector<Membro> m{
        {QStringLiteral("sicredi"), {}, {}, {}, 0},
        {QStringLiteral("sicrediv1"),
         {},
         {
             {111, 120, Z(10, "NUMERO_TITULO").primeiros(10)},
             {340, 353, inscricaoV1().salvo(nao<comSacador>, u"00000000000000")},
         },
         {},
         kV1},
    };
    return m;
}

// Holds the records that leiaute points to, next to the layout, so those pointers stay valid while
// the Montado lives.
struct Montado {
    Registro detalheEmpresa, detalheBanco, sacador, desconto;
    Leiaute leiaute;
    Variante variante;
};

} // namespace

const Variante& varianteSicredi(const QString& nome) {
    static const Familia<Montado> familia([](std::deque<Montado>& d) {
        for (const Membro& m : membros()) {
            // emplace_back on a deque does not move the elements already there, so pointers into
            // earlier members stay valid.
            Montado& x = d.emplace_back();
            const bool v1 = m.opcoes & kV1;
            x.detalheEmpresa = alterarRegistro(detalhe(), m.detalhe);
            // The member's replacements inside the block the bank's bill replaces stay out of it.
            std::vector<Campo> banco = boletoDoBanco();
            // Only replacements ending before column 335 carry over to the bank's detail:
            // sicrediv1's 111–120 is kept, and its 340–353 is dropped.
            for (const Campo& c : m.detalhe)
                if (c.ate < 335) banco.push_back(c);
            x.detalheBanco = alterarRegistro(detalhe(), banco, QStringLiteral("detalhe (boleto do banco)"));
            // v1 puts the guarantor-or-company inscription at 32–45 of type 6 and at 27–40 of type
            // 7.
            x.sacador = v1 ? alterarRegistro(sacador(), {{32, 45, inscricaoV1()}}) : sacador();
            x.desconto = v1 ? alterarRegistro(desconto(), {{27, 40, inscricaoV1()}}) : desconto();
            x.leiaute.cabecalho = {{&cabecalho()}};
            // The order sets the records after each row. The two detail conditions are opposites,
            // so exactly one detail is written, followed by the message, guarantor and discount
            // records when their conditions hold.
            x.leiaute.porLinha = {
                {&x.detalheEmpresa, nao<bancoImprime>},
                {&x.detalheBanco, bancoImprime},
                {&mensagem(), v1 ? nullptr : mensagemDoBanco},
                {&x.sacador, comSacador},
                {&x.desconto, comDesconto},
            };
            // After the trailer record, avisarFalhasObservacao is run as the trailer's action.
            x.leiaute.trailer = {{&trailer()}, {.acao = avisarFalhasObservacao}};
            x.variante.nome = m.nome;
            x.variante.itens = {{LayoutCnab400, &x.leiaute}};
            // Runs for each row before its records are written, filling the draft lines the type-2
            // record reads.
            x.variante.prepararLinha = v1 ? mensagemEmLinhas : mensagemEmBlocos;
        }
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

// Both names map to the same function, which picks the member by the name it receives.
REMESSA_EXPORTA(sicredi, cobranca::remessa::varianteSicredi)
REMESSA_EXPORTA(sicrediv1, cobranca::remessa::varianteSicredi)
