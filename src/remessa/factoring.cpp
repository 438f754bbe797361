// The 400-character layout factoring companies take (Kobold, ZFAC, Trend Bank): the header names no
// bank, the payer's data start at 265 and the detail's number takes only the five positions after the
// state. Kobold asks the host database for the check digit of each title number.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/registros_comuns.h"
#include "text/dialogs.h"

#include <QLocale>
#include <algorithm>
#include <deque>

namespace cobranca::remessa {

namespace {

enum Rascunho { kNumeroTitulo = 0 };

const Registro& cabecalho() {
    static const Registro r{QStringLiteral("cabeçalho"),
                            400,
                            {
                                {1, 1, u"0"},
                                {2, 2, u"1"},
                                {3, 9, u"REMESSA"},
                                {10, 11, u"01"},
                                {12, 20, u"COBRANCA "},
                                {21, 32, espacos},
                                {33, 40, Z(8, "CODIGO_EMPRESA_BANCO").primeiros(8)},
                                {41, 47, espacos},
                                {48, 77, S(30, "NOME_EMPRESA").primeiros(30)},
                                {78, 95, espacos},
                                {96, 101, Z(6, "DATA_REMESSA")},
                                {102, 394, espacos},
                                {395, 400, u"000001"},
                            }};
    return r;
}

const Registro& detalhe() {
    static const Registro r{QStringLiteral("detalhe"),
                            400,
                            {
                                {1, 1, u"1"},
                                {2, 22, espacos},
                                {23, 30, Z(8, "CODIGO_EMPRESA_BANCO").primeiros(8)},
                                {31, 62, S(32, "SEU_NUMERO")},
                                {63, 72, Z(10, rascunho(kNumeroTitulo))},
                                {73, 76, u"0000"},
                                {77, 108, espacos},
                                {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
                                {111, 120, S(10, "NUMERO_TITULO")},
                                {121, 126, Z(6, "DATA_VENCIMENTO")},
                                {127, 139, N(13, "VALOR_ABERTO")},
                                {140, 148, espacos},
                                {149, 149, Z(1, "ESPECIE_BOLETO").primeiros(1)},
                                {150, 150, u"F"},
                                {151, 156, Z(6, "DATA_EMISSAO")},
                                {157, 169, zeros},
                                {170, 175, Z(6, "DATA_DESCONTO")},
                                {176, 185, Z(10, "NOTA_FISCAL")},
                                {186, 249, espacos},
                                {250, 262, zeros},
                                {263, 264, espacos},
                                {265, 278, Z(14, "CPF_CNPJ_CLIENTE")},
                                {279, 318, T(40, "RAZAO_SOCIAL_CLIENTE")},
                                {319, 355, T(37, "ENDERECO_CLIENTE")},
                                {356, 370, T(15, "BAIRRO_CLIENTE")},
                                {371, 378, Z(8, "CEP_CLIENTE")},
                                {379, 393, T(15, "CIDADE_CLIENTE")},
                                {394, 395, T(2, "UF_CLIENTE")},
                                // SEQUENCIAL_LINHA has six digits; the layout keeps the last five.
                                {396, 400, Z(5, "SEQUENCIAL_LINHA").trecho(2, 5)},
                            }};
    return r;
}

const Registro& trailer() {
    return trailer9TotalLinhas();
}

// Kobold's title number: the bank's number and the check digit the host database works out from
// agency, account, wallet and number, all as text (the agency's leading zeros count). A title with no
// number yet ("." or "0") goes as zeros with no look-up: "." is no digit of a number.
void numeroKobold(Contexto& c) {
    const QString nosso = c.texto("NOSSO_NUMERO").toString();
    if (nosso == u"." || nosso == u"0") {
        c.rascunho[kNumeroTitulo] = QString();
        return;
    }
    QString conta = c.texto("CONTA_CORRENTE").toString();
    if (conta.size() < 5) conta.prepend(QString(5 - conta.size(), u'0'));
    QString numero = c.texto("PREFIXO_AGENCIA").toString();
    numero += conta;
    numero += c.texto("CODIGO_CARTEIRA");
    numero += nosso;
    const QString digito = c.servicos().digitoKobold(numero);
    c.rascunho[kNumeroTitulo] = nosso.left(10) + digito;
}

constexpr qint64 kMaiorNumero = 99999;

// The detail's number has five digits: a job whose numbers would pass 99.999 would repeat them, and
// the factoring company could not tell those titles apart. Such a job is refused before anything is
// written. `contador`: the member numbers its details itself, from 2.
template <NomeColuna variante, bool contador> bool cabeEmCincoDigitos(Contexto& c) {
    qint64 maior = 0, linhas = 0;
    for (c.dados.first(); !c.dados.eof(); c.dados.next()) {
        ++linhas;
        maior = std::max(maior, contador ? linhas + 1 : c.inteiro("SEQUENCIAL_LINHA"));
    }
    c.dados.first();
    if (maior <= kMaiorNumero) return true;
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    c.mensagem(QStringLiteral("Remessa não gerada: o layout para %1 numera os registros de detalhe com 5 "
                              "dígitos, até %2, e esta remessa chegaria ao número %3.\rDivida os títulos "
                              "em remessas menores.")
                   .arg(QString::fromUtf16(linhaCatalogo(QString::fromLatin1(variante.s))->recusa))
                   .arg(br.toString(kMaiorNumero))
                   .arg(br.toString(maior)),
               erro);
    return false;
}

// The family's switches of a member.
enum : unsigned {
    kDigitoKobold = 1u << 0, // the title number with the host's check digit at 63–72
};

const std::vector<Membro>& membros() {
    static const std::vector<Membro> m{
        {QStringLiteral("kobold"), {}, {}, {}, kDigitoKobold},
        {QStringLiteral("zfac"),
         {{48, 77, T(30, "NOME_EMPRESA")}},
         {
             {31, 62, S(32, "SEU_NUMERO").primeiros(32).maiusculas()},
             {63, 72, u"0000000000"},
             {73, 108, espacos},
             {111, 120, S(10, "NUMERO_TITULO").primeiros(10).maiusculas()},
             {127, 139, Z(13, "VALOR")},
             {149, 149, u"D"},
             {157, 169, Z(13, "VALOR_DESCONTO")},
             // The last ten of the telephone; a shorter one is filled with spaces so that the fields
             // after it stay in their positions.
             {176, 185, S(10, "FONE_CLIENTE").ultimos(10)},
             {250, 262, Z(13, "VALOR_ABATIMENTO")},
         },
         {},
         0},
        {QStringLiteral("trend_bank"),
         {
             {12, 20, A(9, texto(u"COBRANCA"))},
             {33, 40, N(8, "CODIGO_EMPRESA_BANCO")},
             {48, 77, A(30, "NOME_EMPRESA").maiusculas().limpa()},
             {96, 101, N(6, "DATA_REMESSA")},
         },
         {
             {2, 22, zeros},
             {23, 30, N(8, "CODIGO_EMPRESA_BANCO")},
             {31, 62, A(32, "SEU_NUMERO").maiusculas()},
             {63, 70, zeros},
             {71, 82, A(12, "NOSSO_NUMERO").aparada().traduzida(kNossoNumero).maiusculas()},
             {83, 108, espacos},
             {109, 110, N(2, "CODIGO_INSTRUCAO_COBRANCA")},
             {111, 120, A(10, "NUMERO_TITULO").maiusculas()},
             {121, 126, N(6, "DATA_VENCIMENTO")},
             {127, 139, N(13, "VALOR")},
             {149, 150, u"DF"},
             {151, 156, N(6, "DATA_EMISSAO")},
             {157, 169, N(13, "VALOR_DESCONTO")},
             {170, 175, N(6, "DATA_DESCONTO")},
             {176, 185, A(10, "FONE_CLIENTE")},
             {250, 262, N(13, "VALOR_ABATIMENTO")},
             {265, 278, N(14, "CPF_CNPJ_CLIENTE")},
             {279, 318, A(40, "RAZAO_SOCIAL_CLIENTE").maiusculas().limpa()},
             {319, 355, A(37, "ENDERECO_CLIENTE").maiusculas().limpa()},
             {356, 370, A(15, "BAIRRO_CLIENTE").maiusculas().limpa()},
             {371, 378, N(8, "CEP_CLIENTE")},
             {379, 393, A(15, "CIDADE_CLIENTE").maiusculas().limpa()},
             {394, 395, A(2, "UF_CLIENTE")},
             {396, 400, N(5, linhaDados(2))},
         },
         {{395, 400, N(6, "TOTAL_LINHAS")}},
         0},
    };
    return m;
}

} // namespace

const Variante& varianteFactoring(const QString& nome) {
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        montar400(d, membros(), {cabecalho(), detalhe(), trailer()}, [](const Membro& m, Montado400& x) {
            if (m.opcoes & kDigitoKobold) x.variante.prepararLinha = numeroKobold;
            x.variante.verificar = m.nome == u"kobold" ? cabeEmCincoDigitos<"kobold", false>
                                   : m.nome == u"zfac" ? cabeEmCincoDigitos<"zfac", false>
                                                       : cabeEmCincoDigitos<"trend_bank", true>;
        });
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(kobold, cobranca::remessa::varianteFactoring)
REMESSA_EXPORTA(zfac, cobranca::remessa::varianteFactoring)
REMESSA_EXPORTA(trend_bank, cobranca::remessa::varianteFactoring)
