// The Santander 400-character layout: one detail type numbered from the job, the fine percentage and the
// job's total written with fixed digits, and the trailer with the number of records and the total amount.
// Banespa is the same layout with the bank's older header block and the title data taken as text.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "session/erros.h"
#include "text/campos.h"

#include <deque>

namespace cobranca::remessa {

namespace {

bool semValorMulta(Contexto& c) {
    return c.numero("VALOR_MULTA") <= 0;
}

// The agency block of 30–37: the first 8 characters of the account's first 9, zero-filled to 9.
QString contaCorrente(QStringView conta, Contexto&) {
    return CompletaZeros(primeiros(conta, 9), 9).first(8);
}

QString agenciaComDigito(QStringView, Contexto& c) {
    QString r = c.texto("PREFIXO_AGENCIA").toString();
    r += c.texto("DIGITO_AGENCIA");
    return r;
}

// The account complement of 383–385, for accounts of nine characters or more with their check digit: the
// mark, the account's last digit and the check digit; three spaces for shorter accounts.
template <char16_t marca> QString complementoConta(QStringView, Contexto& c) {
    const QStringView conta = c.texto("CONTA_CORRENTE").trimmed();
    const QStringView digito = c.texto("DIGITO_CONTA_CORRENTE").trimmed();
    if (conta.size() + digito.size() < 9) return QStringLiteral("   ");
    QString r(1, QChar(marca));
    r += CompletaZeros(conta, 10).back();
    r += CompletaEspacos(MaiusculasAZ(primeiros(c.texto("DIGITO_CONTA_CORRENTE"), 1)), 1);
    return r;
}

// The bank's program reads NOSSO_NUMERO as an integer halfway through the file, so a title without a
// whole number used to stop it with part of the file written. Every row is checked before the header.
bool nossosNumerosInteiros(Contexto& c) {
    for (c.dados.first(); !c.dados.eof(); c.dados.next()) {
        const QStringView nosso = c.texto("NOSSO_NUMERO");
        try {
            Contexto::lerInteiroEstrito(nosso);
        } catch (const Erro&) {
            const QString titulo = c.texto("NUMERO_TITULO").trimmed().toString();
            const QString texto = nosso.toString();
            c.dados.first();
            throw Erro(QStringLiteral("O título %1 tem o nosso número \"%2\", que não é um número inteiro: "
                                      "a remessa não foi gerada.")
                           .arg(titulo, texto));
        }
    }
    c.dados.first();
    return true;
}

const Registro& cabecalho() {
    static const Registro r{QStringLiteral("cabeçalho"),
                            400,
                            {
                                {1, 1, u"0"},
                                {2, 2, u"1"},
                                {3, 9, u"REMESSA"},
                                {10, 11, u"01"},
                                {12, 26, u"COBRANCA       "},
                                {27, 46, Z(20, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(20)},
                                {47, 76, T(30, "NOME_EMPRESA")},
                                {77, 94, S(18, texto(u"033SANTANDER"))},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 105, zeros},
                                {106, 108, zeros},
                                {109, 116, zeros},
                                {117, 391, espacos},
                                {392, 394, u"000"},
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
            {2, 3, Z(2, "TIPO_INSCRICAO_EMPRESA")},
            {4, 17, Z(14, "INSCRICAO_EMPRESA")},
            {18, 29, Z(12, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(12)},
            {30, 37, Z(8, calc(contaCorrente, "CONTA_CORRENTE"))},
            {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
            {63, 70, Z(8, "NOSSO_NUMERO").inteiro().primeiros(8)},
            {71, 76, u"000000"},
            {77, 77, espacos},
            {78, 78, S(1, texto(u"4")).salvo(semValorMulta, u"0")},
            {79, 82, F(4, "PORCENTAGEM_MULTA").salvo(semValorMulta, u"0000")},
            {83, 84, u"00"},
            {85, 97, zeros},
            {98, 101, espacos},
            {102, 107, u"000000"},
            {108, 108, Z(1, "CARTEIRA_IMPRESSAO").primeiros(1)},
            {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
            {111, 120, S(10, "NUMERO_TITULO").primeiros(10)},
            {121, 126, Z(6, "DATA_VENCIMENTO")},
            {127, 139, Z(13, "VALOR")},
            {140, 142, u"033"},
            {143, 147, Z(5, calc(agenciaComDigito)).salvo(nao<vale<"IMPRIME_BOLETO", 1>>, u"00000")},
            {148, 149, Z(2, "ESPECIE_BOLETO").primeiros(2)},
            {150, 150, S(1, "ACEITE_COBRANCA").traduzida(kAceite)},
            {151, 156, Z(6, "DATA_EMISSAO")},
            {157, 158, Z(2, "INSTRUCAO_1").primeiros(2)},
            {159, 160, Z(2, "INSTRUCAO_2").primeiros(2)},
            {161, 173, Z(13, "VALOR_MORA_DIARIA")},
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
            {352, 381, T(30, "SACADOR_AVALISTA").salvo(semSacador, u"")},
            {382, 382, espacos},
            {383, 385, S(3, calc(complementoConta<u'I'>))},
            {386, 391, espacos},
            {392, 393, Z(2, "DIAS_PROTESTO")},
            {394, 394, espacos},
            {395, 400, Z(6, "SEQUENCIAL_LINHA")},
        }};
    return r;
}

const Registro& trailer() {
    static const Registro r{QStringLiteral("trailer"),
                            400,
                            {
                                {1, 1, u"9"},
                                {2, 7, Z(6, "TOTAL_LINHAS")},
                                {8, 20, F(13, "VALOR_TOTAL_TITULOS")},
                                {21, 394, zeros},
                                {395, 400, Z(6, "TOTAL_LINHAS")},
                            }};
    return r;
}

// The family's switch: the rows' NOSSO_NUMERO is read as a whole number, so it is checked first.
constexpr unsigned kNossoNumeroInteiro = 1;

const std::vector<Membro>& membros() {
    static const std::vector<Membro> m{
        {QStringLiteral("santander"), {}, {}, {}, kNossoNumeroInteiro},
        {QStringLiteral("santanderV2_0"),
         {},
         {{18, 37, Z(20, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(20)}},
         {},
         kNossoNumeroInteiro},
        {QStringLiteral("banespa"),
         {
             {27, 46, Z(20, "IDENTIFICACAO_EMPRESA_COBRANCA")},
             {101, 105, u"01600"},
             {106, 108, u"BPI"},
             {109, 394, espacos},
         },
         {
             {4, 17, S(14, "INSCRICAO_EMPRESA")},
             {18, 37, Z(20, "IDENTIFICACAO_EMPRESA_COBRANCA")},
             {63, 70, Z(8, "NOSSO_NUMERO")},
             {143, 147, u"00000"},
             {383, 385, S(3, calc(complementoConta<u'i'>))},
         },
         {{2, 7, Z(6, "QTD_TITULOS")}, {21, 394, espacos}},
         0},
    };
    return m;
}

} // namespace

const Variante& varianteSantander(const QString& nome) {
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        montar400(d, membros(), {cabecalho(), detalhe(), trailer()}, [](const Membro& m, Montado400& x) {
            if (m.opcoes & kNossoNumeroInteiro) x.variante.verificar = nossosNumerosInteiros;
        });
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(santander, cobranca::remessa::varianteSantander)
REMESSA_EXPORTA(santanderV2_0, cobranca::remessa::varianteSantander)
REMESSA_EXPORTA(banespa, cobranca::remessa::varianteSantander)
