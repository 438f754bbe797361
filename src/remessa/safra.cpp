// Banco Safra's 400-character layout (bank 422) and its versions: each later one changes how interest,
// discount, rebate and fine reach the detail; the last two send an entry's rebate in a record "6" of its
// own and number their records with a counter that starts at the first row's line number.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "text/campos.h"

#include <deque>

namespace cobranca::remessa {

namespace {

// An entry is a row whose collection instruction code is 1; the fine in safrav3, the rebate record
// "6" and the safrav3 instructions all depend on it.
bool entrada(Contexto& c) {
    return c.inteiro("CODIGO_INSTRUCAO_COBRANCA") == 1;
}
// Tested on the unformatted interest amount, so a positive daily interest of any size counts.
bool comJuros(Contexto& c) {
    return c.numero("VALOR_MORA_DIARIA_S_FORMATO") > 0;
}
bool comMulta(Contexto& c) {
    return c.numero("PORCENTAGEM_MULTA") > 0;
}
// Zero protest days means no protest: the detail then writes "00" at 106–107 and at 159–160.
bool semProtesto(Contexto& c) {
    return c.inteiro("DIAS_PROTESTO") == 0;
}
// An entry with a rebate sends it in a record "6" after the detail (safrav2, safrav3).
bool abatimentoEmRegistro6(Contexto& c) {
    // Both conditions must hold, so a rebate on any other instruction stays in the detail.
    return c.numero("VALOR_ABATIMENTO") > 0 && entrada(c);
}
bool semJuros(Contexto& c) {
    return !comJuros(c);
}

// A number with the "0.00" pattern, digits only.
QString centavosDe(double valor) {
    // Formats with two decimals, then keeps the digits, e.g. 1.5 gives "1.50" and then "150".
    return SomenteNumeros(QString::number(valor, 'f', 2));
}

QString tipoCobranca(QStringView, Contexto& c) {
    // Position 108 gets "1" for type 0, "2" for types 1 and 4, and "0" for any other type.
    switch (c.inteiro("TIPO_COBRANCA")) {
    case 0:
        return QStringLiteral("1");
    case 1:
    case 4:
        return QStringLiteral("2");
    default:
        return QStringLiteral("0");
    }
}

QString moraMaisMulta(QStringView, Contexto& c) {
    // The base layout's 161–173: daily interest plus daily fine, summed unrounded and rounded only
    // by the two-decimal formatting, e.g. 0.333 + 0.10 = 0.433 gives "43".
    return centavosDe(c.numero("VALOR_MORA_DIARIA_S_FORMATO") + c.numero("VALOR_MULTA_DIARIA"));
}
QString moraMaisMultaArredondada(QStringView, Contexto& c) {
    // The same sum, rounded to two decimals by Arredonda before formatting; safrav1 and safrav2
    // use it.
    return centavosDe(Arredonda(c.numero("VALOR_MORA_DIARIA_S_FORMATO") + c.numero("VALOR_MULTA_DIARIA"), 2));
}
QString moraArredondada(QStringView, Contexto& c) {
    // safrav3 sends interest alone here, because its fine goes into the rebate field instead.
    return centavosDe(Arredonda(c.numero("VALOR_MORA_DIARIA_S_FORMATO"), 2));
}

// The discount date: the due date when there is a discount to give and no date for it.
template <bool comAbatimento> QString dataDesconto(QStringView, Contexto& c) {
    // With `comAbatimento` the rebate also counts as a discount: with DATA_DESCONTO "000000", no
    // discount and a rebate of 5, the true form returns the due date and the false form returns
    // "000000".
    double desconto = c.numero("VALOR_DESCONTO");
    if (comAbatimento) desconto += c.numero("VALOR_ABATIMENTO");
    if (c.texto("DATA_DESCONTO") == u"000000" && desconto > 0) return c.texto("DATA_VENCIMENTO").toString();
    return c.texto("DATA_DESCONTO").toString();
}
QString descontoMaisAbatimento(QStringView, Contexto& c) {
    // safrav1 folds the rebate into the discount amount, which is why its rebate field at 206–218
    // is zeros.
    return digitos(c.numero("VALOR_DESCONTO") + c.numero("VALOR_ABATIMENTO"));
}

// The rebate of safrav2: none in the detail when the record "6" carries it.
QString abatimentoV2(QStringView, Contexto& c) {
    // Returning "0" keeps the rebate from going out twice, in the detail and again in record "6".
    return abatimentoEmRegistro6(c) ? QStringLiteral("0") : digitos(c.numero("VALOR_ABATIMENTO"));
}
// safrav3 puts the fine in the rebate field of an entry that sends no rebate there: its date, the
// percentage with two decimals in four digits, and three zeros.
QString abatimentoOuMultaV3(QStringView v, Contexto& c) {
    // The fine takes this field only on an entry with a fine whose detail carries no rebate;
    // otherwise the field falls back to safrav2's rule.
    const bool semAbatimento = abatimentoEmRegistro6(c) || c.numero("VALOR_ABATIMENTO") == 0;
    if (!(semAbatimento && comMulta(c) && entrada(c))) return abatimentoV2(v, c);
    // The date (6), the percentage (4) and "000" (3) add up to the field's 13 positions, e.g. a
    // 2.5% fine gives "250" padded to four digits.
    const QString percentual = SomenteNumeros(QString::number(c.numero("PORCENTAGEM_MULTA"), 'f', 2));
    return CompletaZeros(c.texto("DATA_MULTA"), 6) + FormataCampo(percentual, u'N', 4, true) +
           QStringLiteral("000");
}

// The first and second instructions of safrav3 (157–160), from interest, fine, protest and the type of
// collection of an entry.
QString instrucoesV3(QStringView, Contexto& c) {
    // Anything other than an entry keeps "0000".
    QString primeira = QStringLiteral("00"), segunda = QStringLiteral("00");
    if (entrada(c)) {
        const bool juros = comJuros(c), multa = comMulta(c), protesto = !semProtesto(c);
        // For type 0, protest sets the second instruction to "10"; the branches below may replace
        // it.
        if (c.inteiro("TIPO_COBRANCA") == 0) {
            if (protesto) segunda = QStringLiteral("10");
            // All three give "1610".
            if (multa && juros && protesto) {
                primeira = QStringLiteral("16");
                segunda = QStringLiteral("10");
            } else if (juros) {
                primeira = QStringLiteral("01");
                if (multa) segunda = QStringLiteral("16");
            } else {
                // Without interest the first is "08", and the second stays "10" only with protest,
                // so a fine alone gives "0800".
                primeira = QStringLiteral("08");
            }
        } else {
            // For other types the two instructions are set independently, e.g. interest and a fine
            // give "0116".
            if (juros) primeira = QStringLiteral("01");
            if (multa) segunda = QStringLiteral("16");
        }
    }
    return primeira + segunda;
}

// The remittance number's last three digits: the field has three positions, and a number from 1000 on
// would otherwise push the record past 400 characters.
constexpr Regra numeroRemessa() {
    // For example, remittance 1234 is written as "234"; the header, detail, trailer and record "6"
    // all use it at 392–394.
    return Z(3, "NUMERO_REMESSA").ultimos(3);
}

// Every version of the family writes this header unchanged, since none of them lists header
// replacements.
const Registro& cabecalho() {
    static const Registro r{QStringLiteral("cabeçalho"),
                            400,
                            {
                                {1, 1, u"0"},
                                {2, 2, u"1"},
                                {3, 9, u"REMESSA"},
                                {10, 11, u"01"},
                                {12, 19, u"COBRANCA"},
                                {20, 26, espacos},
                                {27, 40, Z(14, "IDENTIFICACAO_EMPRESA_COBRANCA")},
                                {41, 46, espacos},
                                {47, 76, T(30, "NOME_EMPRESA")},
                                {77, 90, u"422BANCO SAFRA"},
                                {91, 94, espacos},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 391, espacos},
                                {392, 394, numeroRemessa()},
                                {395, 400, u"000001"},
                            }};
    return r;
}

// Base detail: 157–158 is always "01", and 161–173 carries interest plus fine; the versions
// replace these and other fields through the groups below.
const Registro& detalhe() {
    static const Registro r{QStringLiteral("detalhe"),
                            400,
                            {
                                {1, 1, u"1"},
                                {2, 3, Z(2, "TIPO_INSCRICAO_EMPRESA")},
                                {4, 17, S(14, "INSCRICAO_EMPRESA")},
                                {18, 31, Z(14, "IDENTIFICACAO_EMPRESA_COBRANCA")},
                                {32, 37, espacos},
                                {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
                                {63, 71, Z(9, "NOSSO_NUMERO").primeiros(9).maiusculas()},
                                {72, 101, espacos},
                                {102, 102, u"0"},
                                {103, 104, Z(2, "MOEDA")},
                                {105, 105, espacos},
                                {106, 107, Z(2, "DIAS_PROTESTO").salvo(semProtesto, u"00")},
                                {108, 108, S(1, calc(tipoCobranca))},
                                {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
                                {111, 120, S(10, "NUMERO_TITULO").primeiros(10).maiusculas()},
                                {121, 126, Z(6, "DATA_VENCIMENTO")},
                                {127, 139, Z(13, "VALOR")},
                                {140, 142, u"422"},
                                {143, 147, u"00000"},
                                {148, 149, u"01"},
                                {150, 150, S(1, "ACEITE_COBRANCA").traduzida(kAceite)},
                                {151, 156, Z(6, "DATA_EMISSAO")},
                                {157, 158, u"01"},
                                {159, 160, S(2, texto(u"10")).salvo(semProtesto, u"00")},
                                {161, 173, Z(13, calc(moraMaisMulta))},
                                {174, 179, Z(6, "DATA_DESCONTO")},
                                {180, 192, Z(13, "VALOR_DESCONTO")},
                                {193, 205, zeros},
                                {206, 218, Z(13, "VALOR_ABATIMENTO")},
                                {219, 220, Z(2, "TIPO_INSCRICAO_CLIENTE")},
                                {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
                                {235, 274, T(40, "RAZAO_SOCIAL_CLIENTE")},
                                {275, 314, T(40, "ENDERECO_CLIENTE")},
                                {315, 324, T(10, "BAIRRO_CLIENTE")},
                                {325, 326, espacos},
                                {327, 334, Z(8, "CEP_CLIENTE")},
                                {335, 349, T(15, "CIDADE_CLIENTE")},
                                {350, 351, T(2, "UF_CLIENTE")},
                                {352, 381, espacos},
                                {382, 391, espacos},
                                {392, 394, numeroRemessa()},
                                {395, 400, Z(6, "SEQUENCIAL_LINHA")},
                            }};
    return r;
}

// Closes with the title count, the total value and TOTAL_LINHAS as the line number; safrav2 and
// safrav3 replace only the line number with the counter.
const Registro& trailer() {
    static const Registro r{QStringLiteral("trailer"),
                            400,
                            {
                                {1, 1, u"9"},
                                {2, 368, espacos},
                                {369, 376, Z(8, "QTD_TITULOS")},
                                {377, 391, F(15, "VALOR_TOTAL_TITULOS")},
                                {392, 394, numeroRemessa()},
                                {395, 400, Z(6, "TOTAL_LINHAS")},
                            }};
    return r;
}

// Only the rebate amount (87–101) carries data; the line number comes from the same counter that
// numbers the detail, so it follows the detail's number.
const Registro& abatimento6() {
    static const Registro r{QStringLiteral("abatimento 6"),
                            400,
                            {
                                {1, 1, u"6"},
                                {2, 2, u"0"},
                                {3, 17, zeros},
                                {18, 25, zeros},
                                {26, 26, u"0"},
                                {27, 41, zeros},
                                {42, 49, zeros},
                                {50, 86, espacos},
                                {87, 101, Z(15, calc(comoNumero, "VALOR_ABATIMENTO"))},
                                {102, 391, espacos},
                                {392, 394, numeroRemessa()},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

// From the header on, safrav2 and safrav3 count their records from the first row's line number.
void iniciarContador(Contexto& c) {
    // This runs as a header action, so the counter starts from the first row's SEQUENCIAL_LINHA
    // before any detail or record "6" is numbered.
    c.contador = int(c.inteiro("SEQUENCIAL_LINHA"));
}

// Replacement groups the versions share.
std::vector<Campo> moraComMulta() {
    // 157–158 become "01" with interest and "08" without, and 161–173 take the rounded
    // interest-plus-fine sum.
    return {{157, 158, S(2, texto(u"01")).salvo(semJuros, u"08")},
            {161, 173, Z(13, calc(moraMaisMultaArredondada))}};
}
std::vector<Campo> codigoBanco() {
    // 382–388 become blanks and the bank code from the row goes to 389–391, unpadded (raw).
    return {{382, 388, espacos}, {389, 391, raw("CODIGO_BANCO")}};
}
std::vector<Campo> versao2(Regra abatimento) {
    // The discount date is filled from the due date only when there is a discount; the caller
    // chooses the rebate rule, and the line number comes from the counter.
    return {
        {174, 179, Z(6, calc(dataDesconto<false>))},
        {180, 192, Z(13, calc(comoNumero, "VALOR_DESCONTO"))},
        {206, 218, abatimento},
        {395, 400, Z(6, contador())},
    };
}
std::vector<Campo> juntar(std::initializer_list<std::vector<Campo>> grupos) {
    // The groups are concatenated in the order given.
    std::vector<Campo> r;
    for (const auto& g : grupos) r.insert(r.end(), g.begin(), g.end());
    return r;
}

// The family's switch: the record counter and the rebate record "6".
constexpr unsigned kRegistro6 = 1;

// Each member has a name, header replacements, detail replacements, trailer replacements and
// switches; safrav2 and safrav3 replace the trailer's 395–400 with the counter and set kRegistro6.
const std::vector<Membro>& membros() {
    static const std::vector<Membro> m{
        {QStringLiteral("safra"), {}, {}, {}, 0},
        {QStringLiteral("safrav1"),
         {},
         juntar({moraComMulta(),
                 codigoBanco(),
                 {
                     {174, 179, Z(6, calc(dataDesconto<true>))},
                     {180, 192, Z(13, calc(descontoMaisAbatimento))},
                     {206, 218, zeros},
                 }}),
         {},
         0},
        {QStringLiteral("safrav2"),
         {},
         juntar({moraComMulta(), codigoBanco(), versao2(Z(13, calc(abatimentoV2)))}),
         {{395, 400, Z(6, contador())}},
         kRegistro6},
        {QStringLiteral("safrav3"),
         {},
         juntar({codigoBanco(),
                 versao2(Z(13, calc(abatimentoOuMultaV3))),
                 {
                     {157, 160, S(4, calc(instrucoesV3))},
                     {161, 173, Z(13, calc(moraArredondada))},
                 }}),
         {{395, 400, Z(6, contador())}},
         kRegistro6},
    };
    return m;
}

} // namespace

const Variante& varianteSafra(const QString& nome) {
    // The family is built once, on the first call; members with kRegistro6 also get the header
    // action that starts the counter and record "6" after each detail that meets
    // abatimentoEmRegistro6.
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        montar400(d, membros(), {cabecalho(), detalhe(), trailer()}, [](const Membro& m, Montado400& x) {
            if (m.opcoes & kRegistro6) {
                x.leiaute.cabecalho.push_back({.acao = iniciarContador});
                x.leiaute.porLinha.push_back({&abatimento6(), abatimentoEmRegistro6});
            }
        });
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

// All four names are exported through the same function, and the member is chosen by the name
// passed to it.
REMESSA_EXPORTA(safra, cobranca::remessa::varianteSafra)
REMESSA_EXPORTA(safrav1, cobranca::remessa::varianteSafra)
REMESSA_EXPORTA(safrav2, cobranca::remessa::varianteSafra)
REMESSA_EXPORTA(safrav3, cobranca::remessa::varianteSafra)
