// Banco do Brasil CNAB 400 for agreements of seven digits, and the two writers of the same layout.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/registros_comuns.h"
#include "session/erros.h"
#include "text/campos.h"
#include "text/dialogs.h"

#include <deque>

namespace cobranca::remessa {

namespace {

// "01" is the registration of a title: it alone carries protest and fine data.
bool registroDeTitulo(Contexto& c) {
    // The code is padded to two digits, so a column holding "1" also counts as a registration.
    return CompletaZeros(c.texto("CODIGO_INSTRUCAO_COBRANCA"), 2) == u"01";
}

// Positions 89–91 get "SD " for wallets 31 and 51 and "AI " for any other wallet.
constexpr Par kPrefixos[] = {{u"31", u"SD "}, {u"51", u"SD "}};
constexpr Traducao kPrefixoTitulo(kPrefixos, u"AI ");

// Five characters at 102–106, chosen by collection type and wallet. For example, type 2 on wallet
// 17 gives "04DSC", while type 4 on wallet 11 matches no case and gives five blanks.
QString modalidadeCobranca(QStringView, Contexto& c) {
    const qint64 tipo = c.inteiro("TIPO_COBRANCA");
    auto carteira = [&c] { return c.inteiro("CARTEIRA_IMPRESSAO"); };
    if (tipo == 2 && (carteira() == 11 || carteira() == 17)) return QStringLiteral("04DSC");
    if (tipo == 3 && (carteira() == 11 || carteira() == 17)) return QStringLiteral("08VDR");
    if (tipo == 4 && carteira() == 17) return QStringLiteral("02VIN");
    return QStringLiteral("     ");
}

// Day counts that are written directly as the first instruction. For example, 10 days gives
// instruction "10", while 12 days is not in the list.
bool protestoComCodigoProprio(qint64 dias) {
    switch (dias) {
    case 3:
    case 4:
    case 5:
    case 10:
    case 15:
    case 20:
    case 25:
    case 30:
    case 45:
        return true;
    default:
        return false;
    }
}

// The counts the bank accepts are 0, 3 to 30, 35, 40 and 45. A registration asking for 36 days
// therefore stops the job in protestoDoTitulo.
bool diasProtestoPermitidos(qint64 dias) {
    return dias == 0 || (dias >= 3 && dias <= 30) || dias == 35 || dias == 40 || dias == 45;
}

// Instruction at 157–158. A code other than a registration gives "00". A registration with 0 days
// gives "07", and with 5 days gives "05". With 12 days it gives "06" only if INSTRUCAO_1 is "06",
// and "00" otherwise.
QString primeiraInstrucao(QStringView, Contexto& c) {
    if (!registroDeTitulo(c)) return QStringLiteral("00");
    const qint64 dias = c.inteiro("DIAS_PROTESTO");
    if (dias == 0) return QStringLiteral("07");
    if (protestoComCodigoProprio(dias)) return CompletaZeros(QString::number(dias), 2);
    return CompletaZeros(c.texto("INSTRUCAO_1"), 2) == u"06" ? QStringLiteral("06") : QStringLiteral("00");
}

// The protest days of 392–393, or nothing when the title is not protested; a registration asking
// for a number of days the bank refuses cancels the job after telling the user.
bool protestoDoTitulo(Contexto& c) {
    // Reads the padded code as a number, so "01" and "1" both count as a registration here.
    if (Contexto::lerInteiro(CompletaZeros(c.texto("CODIGO_INSTRUCAO_COBRANCA"), 2)) != 1) return false;
    // Only instruction 06 sends the days at 392–393. Any other instruction leaves that field blank
    // without checking the days.
    if (CompletaZeros(c.texto("INSTRUCAO_1"), 2) != u"06") return false;
    if (diasProtestoPermitidos(c.inteiro("DIAS_PROTESTO"))) return true;
    // The title is identified by its number uppercased, cut to 10 characters and padded to 10,
    // followed by the days exactly as typed.
    c.mensagem(QStringLiteral("Dias de Protesto Inválido para a Instrução 01 - Registro de titulos\r"
                              "Título: %1\r"
                              "Dias Protesto informado: %2\r"
                              "Dias Protesto Permitido: 0,3,4,5,6 a 30,35,40 e 45")
                   .arg(CompletaEspacos(MaiusculasAZ(primeiros(c.texto("NUMERO_TITULO"), 10)), 10),
                        c.texto("DIAS_PROTESTO")),
               erro);
    throw Abort();
}

// Two blanks when the title is not protested. Otherwise the days are padded to two digits, so 5
// becomes "05" and 35 stays "35".
QString diasProtesto(QStringView, Contexto& c) {
    if (!protestoDoTitulo(c)) return QStringLiteral("  ");
    return CompletaZeros(QString::number(c.inteiro("DIAS_PROTESTO")), 2);
}

// The factoring writer sends the column as it stands, after the same refusal.
QString diasProtestoComoEstao(QStringView dias, Contexto& c) {
    // The result is discarded: the call is made only so that a refused day count stops the job.
    // The column then goes out unchanged, even for titles that are not protested.
    protestoDoTitulo(c);
    return dias.toString();
}

// With no fine, record "5" writes "9" as the type and zeros for the date and percentage.
bool semMulta(Contexto& c) {
    return c.inteiro("PORCENTAGEM_MULTA") < 1;
}

// The agreement decides the layout: six-digit agreements have a layout of their own that this writer
// does not produce, and any other length is not an agreement at all.
bool verificarConvenio(Contexto& c) {
    // Only the length is checked, not whether the characters are digits. A seven-digit agreement
    // is also cut to 7 at 130–136 and 32–38.
    const QStringView convenio = c.texto("CODIGO_EMPRESA_BANCO");
    if (convenio.size() == 7) return true;
    // A six-digit agreement and any other length get different messages. Both lead to returning
    // false.
    if (convenio.size() == 6)
        c.mensagem(QStringLiteral(
                       "Layout \"CNAB400\" não disponível para convênios de 6 dígitos do Banco do Brasil."),
                   erro);
    else
        c.mensagem(
            QStringLiteral("Layout \"CNAB400\" para convênios de %1 dígitos não disponível para o Banco do "
                           "Brasil.\rConvênio informado: %2")
                .arg(convenio.size())
                .arg(convenio),
            erro);
    return false;
}

// The header's number at 395–400 is fixed at "000001" because the header is the first record of
// the file.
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
                                {27, 30, Z(4, "PREFIXO_AGENCIA").primeiros(4)},
                                {31, 31, S(1, "DIGITO_AGENCIA").primeiros(1).maiusculas()},
                                {32, 39, Z(8, "CONTA_CORRENTE").primeiros(8)},
                                {40, 40, S(1, "DIGITO_CONTA_CORRENTE").primeiros(1)},
                                {41, 46, u"000000"},
                                {47, 76, T(30, "NOME_EMPRESA")},
                                {77, 94, u"001BANCO DO BRASIL"},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 107, Z(7, "NUMERO_REMESSA")},
                                {108, 129, espacos},
                                {130, 136, Z(7, "CODIGO_EMPRESA_BANCO").primeiros(7)},
                                {137, 394, espacos},
                                {395, 400, u"000001"},
                            }};
    return r;
}

// The detail record is of type "7". Its number at 395–400 comes from the writer's counter, which
// continues from the header, so a record "5" that follows takes the next number.
const Registro& detalhe() {
    static const Registro r{QStringLiteral("detalhe"),
                            400,
                            {
                                {1, 1, u"7"},
                                {2, 3, Z(2, "TIPO_INSCRICAO_EMPRESA").primeiros(2)},
                                {4, 17, Z(14, "INSCRICAO_EMPRESA")},
                                {18, 21, Z(4, "PREFIXO_AGENCIA").primeiros(4)},
                                {22, 22, S(1, "DIGITO_AGENCIA").primeiros(1).maiusculas()},
                                {23, 30, Z(8, "CONTA_CORRENTE").primeiros(8)},
                                {31, 31, S(1, "DIGITO_CONTA_CORRENTE").primeiros(1)},
                                {32, 38, Z(7, "CODIGO_EMPRESA_BANCO").primeiros(7)},
                                {39, 63, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
                                {64, 80, Z(17, "NOSSO_NUMERO").primeiros(17).maiusculas()},
                                {81, 82, u"00"},
                                {83, 84, u"00"},
                                {85, 87, espacos},
                                {88, 88, espacos},
                                {89, 91, S(3, "CARTEIRA_IMPRESSAO").traduzida(kPrefixoTitulo)},
                                {92, 94, Z(3, "VARIACAO_CARTEIRA").primeiros(3)},
                                {95, 95, u"0"},
                                {96, 101, u"000000"},
                                {102, 106, S(5, calc(modalidadeCobranca))},
                                {107, 108, Z(2, "CARTEIRA_IMPRESSAO").aparada()},
                                {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
                                {111, 120, S(10, "NUMERO_TITULO").primeiros(10).maiusculas()},
                                {121, 126, Z(6, "DATA_VENCIMENTO")},
                                {127, 139, Z(13, "VALOR")},
                                {140, 142, u"001"},
                                {143, 147, u"00000"},
                                {148, 149, u"01"},
                                {150, 150, S(1, "ACEITE_COBRANCA").primeiros(1).traduzida(kAceiteInicial)},
                                {151, 156, Z(6, "DATA_EMISSAO")},
                                {157, 158, Z(2, calc(primeiraInstrucao))},
                                {159, 160, u"00"},
                                {161, 173, Z(13, "VALOR_MORA_DIARIA")},
                                {174, 179, Z(6, "DATA_DESCONTO")},
                                {180, 192, Z(13, "VALOR_DESCONTO")},
                                {193, 205, zeros},
                                {206, 218, Z(13, "VALOR_ABATIMENTO")},
                                {219, 220, S(2, "TIPO_INSCRICAO_CLIENTE")},
                                {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
                                {235, 271, T(37, "RAZAO_SOCIAL_CLIENTE")},
                                {272, 274, espacos},
                                {275, 311, T(37, "ENDERECO_CLIENTE")},
                                {312, 326, espacos},
                                {327, 334, Z(8, "CEP_CLIENTE")},
                                {335, 349, T(15, "CIDADE_CLIENTE")},
                                {350, 351, T(2, "UF_CLIENTE")},
                                {352, 391, T(40, "OBSERVACAO")},
                                {392, 393, S(2, calc(diasProtesto))},
                                {394, 394, espacos},
                                {395, 400, Z(6, contador())},
                            },
                            1,
                            true};
    return r;
}

// The fine record "5". The member hook adds it after a detail only when the title is a
// registration.
const Registro& multa() {
    static const Registro r{QStringLiteral("multa"),
                            400,
                            {
                                {1, 1, u"5"},
                                {2, 3, u"99"},
                                {4, 4, S(1, texto(u"2")).salvo(semMulta, u"9")},
                                {5, 10, Z(6, "DATA_MULTA").salvo(semMulta, u"000000")},
                                {11, 22, Z(12, "PORCENTAGEM_MULTA_CHAR").salvo(semMulta, u"000000000000")},
                                {23, 25, Z(3, "DIAS_RECEB_APOS_VENCIMENTO")},
                                {26, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

// Uses the shared trailer numbered by the writer's counter, which matches the counter used in the
// detail and in record "5".
const Registro& trailer() {
    return trailer9Contador();
}

// The members of the family: only what differs from the reference.
// The fine record "5" after a registration.
constexpr unsigned kMulta = 1;

// brasil_cbr641_7pos blanks 89–91 and sends a 40-character address plus the neighborhood.
// fidcs_exodus starts its detail with "1" and sends discount and rebate as the Bradesco reference
// does. It also passes the protest days through as they stand, takes row numbers from
// SEQUENCIAL_LINHA and TOTAL_LINHAS, and gets no record "5".
const std::vector<Membro>& membros() {
    static const std::vector<Membro> m{
        {QStringLiteral("brasil"), {}, {}, {}, kMulta},
        {QStringLiteral("brasil_cbr641_7pos"),
         {},
         {
             {89, 91, espacos},
             {143, 147, u"0000 "},
             {275, 314, T(40, "ENDERECO_CLIENTE")},
             {315, 326, T(12, "BAIRRO_CLIENTE")},
         },
         {},
         kMulta},
        {QStringLiteral("fidcs_exodus"),
         {},
         {
             {1, 1, u"1"},
             {180, 192, Z(13, calc(descontoOuSoma))},
             {206, 218, Z(13, "VALOR_ABATIMENTO").salvo(descontoSomaAbatimento, u"0")},
             {392, 393, S(2, calc(diasProtestoComoEstao, "DIAS_PROTESTO"))},
             {395, 400, Z(6, "SEQUENCIAL_LINHA")},
         },
         {{395, 400, Z(6, "TOTAL_LINHAS")}},
         0},
    };
    return m;
}

} // namespace

const Variante& varianteBrasil(const QString& nome) {
    // Built once on the first call and reused for all three names.
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        // The shared base is the header, the detail and the counter trailer. The hook then adds
        // each member's extra records.
        montar400(d, membros(), {cabecalho(), detalhe(), trailer()}, [](const Membro& m, Montado400& x) {
            // Record "5" follows a detail only for registrations, and only in members flagged
            // kMulta.
            if (m.opcoes & kMulta) x.leiaute.porLinha.push_back({&multa(), registroDeTitulo});
            // Every member gets the agreement check, including fidcs_exodus, which has no record
            // "5".
            x.variante.verificar = verificarConvenio;
        });
    });
    // Returns the member registered under the given name.
    return familia.variante(nome);
}

} // namespace cobranca::remessa

// The three exported names must match the names in membros().
REMESSA_EXPORTA(brasil, cobranca::remessa::varianteBrasil)
REMESSA_EXPORTA(brasil_cbr641_7pos, cobranca::remessa::varianteBrasil)
REMESSA_EXPORTA(fidcs_exodus, cobranca::remessa::varianteBrasil)
