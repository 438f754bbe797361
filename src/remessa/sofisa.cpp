// The Banco Sofisa 400-character layout. Sofisa collects through correspondent banks, so the detail
// carries the correspondent's number and the title's number at the bank; its address fields keep only
// letters and digits; an account whose LAYOUT_REMESSA is 2 gets 444-character details ending with the
// electronic invoice's access key, whichever layout item the job asked for.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/registros_comuns.h"
#include "text/campos.h"

#include <deque>

namespace cobranca::remessa {

namespace {

// T(k) of the column with every character that is not an ASCII letter or digit made a space: accents are
// cleaned to their plain letter first, so they stay.
QString filtrado(QStringView v, Contexto&) {
    QString r(v.size(), u' ');
    for (qsizetype i = 0; i < v.size(); ++i) {
        char16_t c = v[i].unicode();
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        c = TrocaCaractereEspecial(c);
        const bool alfanumerico =
            (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (alfanumerico) r[i] = QChar(c);
    }
    return r;
}
// The same character by character as T(k), so the cut can follow the filter.
constexpr Regra filtradoT(int k, const char* coluna) {
    return S(k, calc(filtrado, coluna)).primeiros(k);
}

QString tipoInscricao(QStringView, Contexto& c) {
    return c.texto(imprimeAvalista(c) ? "TIPO_INSCRICAO_SACADOR" : "TIPO_INSCRICAO_EMPRESA").toString();
}
QString inscricaoAvalista(QStringView, Contexto& c) {
    return c.texto(imprimeAvalista(c) ? "CPF_CNPJ_AVALISTA" : "INSCRICAO_EMPRESA").toString();
}
// An Itaú title carries the bank's number in NUMERO_TITULO_BANCO; its NOSSO_NUMERO holds "341".
QString numeroNoBanco(QStringView, Contexto& c) {
    const QStringView nosso = c.texto("NOSSO_NUMERO");
    if (nosso.trimmed() == u"341") return c.texto("NUMERO_TITULO_BANCO").toString();
    return nosso.toString();
}
const Regra kNumeroNoBanco = Z(13, calc(numeroNoBanco)).primeiros(13).maiusculas();

// The bank named in the header of the later versions: the correspondent, the account's bank, or Sofisa.
QString bancoDoCabecalho(QStringView, Contexto& c) {
    for (const char* coluna : {"DESC_BANCO_CORRESPONDENTE", "DESC_BANCO"})
        if (!c.texto(coluna).trimmed().isEmpty()) return c.texto(coluna).toString();
    return QStringLiteral("637BANCO SOFISA SA");
}

const Registro& cabecalho() {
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
                                {77, 94, S(18, texto(u"637SOFISA S/A"))},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 394, espacos},
                                {395, 400, u"000001"},
                            }};
    return r;
}

Registro detalheBase() {
    return Registro{QStringLiteral("detalhe"), 400,
                    juntarCampos({{{1, 1, u"1"},
                                   {2, 3, Z(2, calc(tipoInscricao))},
                                   {4, 17, S(14, "INSCRICAO_EMPRESA")},
                                   {18, 37, S(20, "IDENTIFICACAO_EMPRESA_COBRANCA")},
                                   {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
                                   {63, 70, Z(8, "NOSSO_NUMERO_BCOCORRESPONDENTE").primeiros(8).maiusculas()},
                                   {71, 83, kNumeroNoBanco},
                                   {84, 107, espacos},
                                   {108, 108, S(1, "CARTEIRA_IMPRESSAO").primeiros(1)},
                                   {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
                                   {111, 120, S(10, "NUMERO_TITULO").primeiros(10).maiusculas()},
                                   {121, 126, Z(6, "DATA_VENCIMENTO")},
                                   {127, 139, Z(13, "VALOR")},
                                   {140, 142, Z(3, "CODIGO_BANCO")},
                                   {143, 147, u"00000"},
                                   {148, 149, S(2, "ESPECIE_BOLETO").primeiros(2)},
                                   {150, 150, S(1, "ACEITE_COBRANCA").traduzida(kAceite)},
                                   {151, 156, Z(6, "DATA_EMISSAO")},
                                   {157, 158, Z(2, "INSTRUCAO_1").primeiros(2)},
                                   {159, 160, Z(2, "INSTRUCAO_2").primeiros(2)}},
                                  moraDescontoESacado(),
                                  {{395, 400, Z(6, contador())}}})};
}

// The payer block the Fibra layout shares, with the address filtered and the row's currency.
const Registro& detalhe() {
    static const Registro r = alterarRegistro(
        detalheBase(), {
                           {275, 314, filtradoT(40, "ENDERECO_CLIENTE")},
                           {315, 326, filtradoT(12, "BAIRRO_CLIENTE")},
                           {335, 349, filtradoT(15, "CIDADE_CLIENTE")},
                           {352, 381, filtradoT(30, "SACADOR_AVALISTA").salvo(semSacador, u"")},
                           {394, 394, Z(1, "MOEDA")},
                       });
    return r;
}

const Registro& cauda444() {
    static const Registro r{
        QStringLiteral("chave da nota 401–444"), 444, {{401, 444, Z(44, "CHAVE_ACESSO_NFE")}}, 401};
    return r;
}

// Sofisa's own guarantor record: the guarantor's registration and address, filtered as the detail's.
const Registro& avalista5() {
    static const Registro r{QStringLiteral("sacador avalista 5"),
                            400,
                            {
                                {1, 1, u"5"},
                                {2, 121, espacos},
                                {122, 123, Z(2, "TIPO_INSCRICAO_SAC_AVALISTA637")},
                                {124, 137, S(14, "CPF_CNPJ_AVALISTA")},
                                {138, 177, filtradoT(40, "LOGRADOURO_SACADOR")},
                                {178, 189, filtradoT(12, "BAIRRO_SACADOR")},
                                {190, 197, Z(8, "CEP_SACADOR")},
                                {198, 212, filtradoT(15, "CIDADE_SACADOR")},
                                {213, 214, T(2, "ESTADO_SACADOR")},
                                {215, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

const Registro& trailer() {
    static const Registro r = trailer9(Z(6, contador()));
    return r;
}

bool layout444(Contexto& c) {
    return vale<"LAYOUT_REMESSA", 2>(c);
}

// The later versions' 63–107: the correspondent's number in 11 positions, the bank's number, the fine.
std::vector<Campo> blocoPosterior() {
    return juntarCampos({{{63, 73, Z(11, "NOSSO_NUMERO_BCOCORRESPONDENTE").primeiros(11).maiusculas()},
                          {74, 86, kNumeroNoBanco},
                          {87, 89, espacos}},
                         blocoMultaAbc(true)});
}
const std::vector<Campo> kBancoNoCabecalho = {{77, 94, S(18, calc(bancoDoCabecalho))}};

enum : unsigned {
    kAvalista5 = 1u << 0, // the guarantor record after the detail of a title that shows one
};

const std::vector<Membro>& membros() {
    static const std::vector<Membro> m{
        {QStringLiteral("sofisa"), {}, {}, {}, 0},
        {QStringLiteral("sofisav2"),
         {},
         juntarCampos({{{4, 17, S(14, calc(inscricaoAvalista))}}, blocoPosterior()}),
         {},
         kAvalista5},
        {QStringLiteral("sofisav2_sacador"), {}, blocoPosterior(), {}, 0},
        {QStringLiteral("sofisav3_sacador"), kBancoNoCabecalho, blocoPosterior(), {}, 0},
        {QStringLiteral("sofisav4_sacador"),
         kBancoNoCabecalho,
         juntarCampos({{{2, 3, Z(2, "TIPO_INSCRICAO_SACADOR4")}}, blocoPosterior()}),
         {},
         0},
    };
    return m;
}

} // namespace

const Variante& varianteSofisa(const QString& nome) {
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        montar400(d, membros(), {cabecalho(), detalhe(), trailer()}, [](const Membro& m, Montado400& x) {
            x.leiaute.porLinha[0].cauda = &cauda444();
            x.leiaute.porLinha[0].caudaQuando = layout444;
            if (m.opcoes & kAvalista5) x.leiaute.porLinha.push_back({&avalista5(), imprimeAvalista});
            // "CNAB 400" and "CNAB 444" give the same file: the account's LAYOUT_REMESSA decides the detail.
        });
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(sofisa, cobranca::remessa::varianteSofisa)
REMESSA_EXPORTA(sofisav2, cobranca::remessa::varianteSofisa)
REMESSA_EXPORTA(sofisav2_sacador, cobranca::remessa::varianteSofisa)
REMESSA_EXPORTA(sofisav3_sacador, cobranca::remessa::varianteSofisa)
REMESSA_EXPORTA(sofisav4_sacador, cobranca::remessa::varianteSofisa)
