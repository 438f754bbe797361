// The Banco ABC Brasil 400-character layout, and the correspondent-bank writer built on it. ABC Brasil
// collects its own titles and titles registered at correspondent banks: the detail changes with the job's
// bank (the dataset's parameter CODIGO_BANCO) and with the title's bank (the column CODIGO_BANCO). The
// correspondent writer serves the banks that register through a correspondent (212, 623, Itaú).
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/familia.h"
#include "remessa/registros_comuns.h"

#include <deque>

namespace cobranca::remessa {

namespace {

qint64 bancoDoTrabalho(Contexto& c) {
    return Contexto::lerInteiro(c.parametro("CODIGO_BANCO"));
}
bool trabalhoItau(Contexto& c) {
    return bancoDoTrabalho(c) == 341;
}
bool tituloBradesco(Contexto& c) {
    return c.inteiro("CODIGO_BANCO") == 237;
}
bool trabalhoOriginal(Contexto& c) {
    return bancoDoTrabalho(c) == 212;
}
// Banks 623 and 212 register their titles through the correspondent (block A of the detail).
bool trabalhoPeloCorrespondente(Contexto& c) {
    const qint64 b = bancoDoTrabalho(c);
    return b == 623 || b == 212;
}
bool moedaFixa(Contexto& c) {
    const qint64 b = bancoDoTrabalho(c);
    return b == 341 || b == 212;
}

QString nossoNumero(Contexto& c, qsizetype k) {
    return primeiros(c.texto("NOSSO_NUMERO"), k).toString();
}

// 63–73 of the reference: the bank's number of a wallet-6 title, else the correspondent's number.
QString numeroAbc(QStringView, Contexto& c) {
    if (trabalhoItau(c)) return {};
    if (!foraDaCarteira6(c)) return nossoNumero(c, 11);
    return c.texto("NOSSO_NUMERO_BCOCORRESPONDENTE").toString();
}
// 63–73 of abc_brasilv2: the correspondent's number is not written.
QString numeroAbcV2(QStringView, Contexto& c) {
    if (trabalhoItau(c) || foraDaCarteira6(c)) return {};
    return nossoNumero(c, 11);
}
// 74–86: the number at Itaú or at Bradesco; otherwise `senao`.
QString segundoNumero(Contexto& c, QString senao) {
    if (trabalhoItau(c)) return nossoNumero(c, 8);
    if (tituloBradesco(c)) return nossoNumero(c, 13);
    return senao;
}
QString segundoNumeroAbc(QStringView, Contexto& c) {
    return segundoNumero(c, QString());
}
QString segundoNumeroAbcV2(QStringView, Contexto& c) {
    if (c.nulo("NOSSO_NUMERO_BCOCORRESPONDENTE")) return segundoNumero(c, QString(13, u' '));
    return segundoNumero(c, c.texto("NOSSO_NUMERO_BCOCORRESPONDENTE").toString());
}
bool bancoAbc(Contexto& c) {
    return !trabalhoItau(c) && !tituloBradesco(c);
}

const Regra kCarteira = S(1, "CARTEIRA_IMPRESSAO").salvo(trabalhoItau, u"A");
const Regra kAvalista = A(30, "SACADOR_AVALISTA").maiusculas().limpa().salvo(semSacador, u"");

// The fields of 108 on that both layouts share: `banco` at 140–142 and `instrucoes` at 157–160.
std::vector<Campo> detalheDe108(Regra banco, std::vector<Campo> instrucoes, Regra moeda) {
    std::vector<Campo> d{
        {108, 108, kCarteira},
        {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA")},
        {111, 120, S(10, "NUMERO_TITULO").primeiros(10).maiusculas()},
        {121, 126, Z(6, "DATA_VENCIMENTO")},
        {127, 139, Z(13, "VALOR")},
        {140, 142, banco},
        {143, 147, u"00000"},
        {148, 149, u"01"},
        {150, 150, S(1, "ACEITE_COBRANCA").traduzida(kAceite)},
        {151, 156, Z(6, "DATA_EMISSAO")},
    };
    d.insert(d.end(), instrucoes.begin(), instrucoes.end());
    for (Campo c : moraDescontoESacado()) {
        if (c.de == 352) c.regra = kAvalista;
        if (c.de == 394) c.regra = moeda;
        d.push_back(c);
    }
    return d;
}

const std::vector<Campo> kInstrucoes = {{157, 158, Z(2, "INSTRUCAO_1")}, {159, 160, Z(2, "INSTRUCAO_2")}};

// 1–62 of both layouts; the correspondent writer pads the identification by the job's bank.
std::vector<Campo> inicioDetalhe(Regra identificacao) {
    return {
        {1, 1, u"1"},
        {2, 3, Z(2, "TIPO_INSCRICAO_EMPRESA")},
        {4, 17, Z(14, "INSCRICAO_EMPRESA")},
        {18, 37, identificacao},
        {38, 62, S(25, "SEU_NUMERO").primeiros(25).maiusculas()},
    };
}

Registro cabecalho(Regra identificacao, Regra banco) {
    return Registro{QStringLiteral("cabeçalho"),
                    400,
                    {
                        {1, 1, u"0"},
                        {2, 2, u"1"},
                        {3, 9, u"REMESSA"},
                        {10, 11, u"01"},
                        {12, 26, u"COBRANCA       "},
                        {27, 46, identificacao},
                        {47, 76, T(30, "NOME_EMPRESA")},
                        {77, 94, banco},
                        {95, 100, Z(6, "DATA_REMESSA")},
                        {101, 394, espacos},
                        {395, 400, u"000001"},
                    }};
}

const Regra kIdentificacaoZ = Z(20, "IDENTIFICACAO_EMPRESA_COBRANCA").primeiros(20);

// ABC Brasil -----------------------------------------------------------------------------------------

const Registro& cabecalhoAbc() {
    static const Registro r = cabecalho(kIdentificacaoZ, S(18, texto(u"246BANCO ABCBRASIL")));
    return r;
}

const Registro& detalheAbc() {
    static const Registro r{
        QStringLiteral("detalhe"), 400,
        juntarCampos({inicioDetalhe(kIdentificacaoZ),
                      {{63, 73, Z(11, calc(numeroAbc)).primeiros(11).maiusculas()},
                       {74, 86, Z(13, calc(segundoNumeroAbc)).primeiros(13).maiusculas()},
                       {87, 89, espacos}},
                      blocoMultaAbc(false),
                      detalheDe108(Z(3, "CODIGO_BANCO").salvo(bancoAbc, u"246"), {{157, 160, u"0000"}},
                                   Z(1, "MOEDA").salvo(trabalhoItau, u"1")),
                      {{395, 400, Z(6, "SEQUENCIAL_LINHA")}}})};
    return r;
}

const Registro& trailerAbc() {
    static const Registro r = trailer9(Z(6, "TOTAL_LINHAS"));
    return r;
}

enum : unsigned {
    kContador = 1u << 0,      // detail and trailer numbered by the writer's counter
    kAvalistaENota = 1u << 1, // the guarantor and the long invoice records after the detail
};

const std::vector<Membro>& membrosAbc() {
    static const std::vector<Membro> m{
        {QStringLiteral("abc_brasil"), {}, {}, {}, 0},
        {QStringLiteral("abc_brasilv2"),
         {},
         juntarCampos({{{63, 73, Z(11, calc(numeroAbcV2)).primeiros(11).maiusculas()},
                        {74, 86, Z(13, calc(segundoNumeroAbcV2)).primeiros(13).maiusculas()}},
                       blocoMultaAbc(true),
                       {{140, 142, Z(3, "CODIGO_BANCO")}},
                       kInstrucoes}),
         {},
         kContador | kAvalistaENota},
    };
    return m;
}

// The correspondent-bank writer -------------------------------------------------------------------

// Bank 212 pads the company's identification with spaces on the right, the others with zeros on the left.
QString identificacaoCorrespondente(QStringView, Contexto& c) {
    const QString id = primeiros(c.texto("IDENTIFICACAO_EMPRESA_COBRANCA"), 20).toString();
    if (trabalhoOriginal(c)) return id.leftJustified(20, u' ');
    return id.rightJustified(20, u'0');
}
const Regra kIdentificacaoCorrespondente = S(20, calc(identificacaoCorrespondente));

QString bancoCorrespondente(QStringView, Contexto& c) {
    if (trabalhoPeloCorrespondente(c) && c.nulo("DESC_BANCO_CORRESPONDENTE"))
        return c.texto("DESC_BANCO").toString();
    return c.texto("DESC_BANCO_CORRESPONDENTE").toString();
}

// 71–83 of block B: the number at Itaú or at Bradesco; otherwise spaces.
QString numeroBlocoB(QStringView, Contexto& c) {
    return segundoNumero(c, QString(13, u' '));
}
bool semNumeroBlocoB(Contexto& c) {
    return trabalhoItau(c) || foraDaCarteira6(c);
}

const Registro& cabecalhoCorrespondente() {
    static const Registro r = cabecalho(kIdentificacaoCorrespondente, A(18, calc(bancoCorrespondente)));
    return r;
}

// The detail with 63–107 as `bloco` gives them.
Registro detalheCorrespondente(std::vector<Campo> bloco) {
    return Registro{
        QStringLiteral("detalhe"), 400,
        juntarCampos({inicioDetalhe(kIdentificacaoCorrespondente),
                      bloco,
                      detalheDe108(Z(3, "CODIGO_BANCO"), kInstrucoes, Z(1, "MOEDA").salvo(moedaFixa, u"1")),
                      {{395, 400, Z(6, contador())}}})};
}

const Registro& detalheBlocoA() {
    static const Registro r = detalheCorrespondente(juntarCampos(
        {{{63, 73, Z(11, "NOSSO_NUMERO").primeiros(11).maiusculas().salvo(foraDaCarteira6, u"00000000000")},
          {74, 86, espacos},
          {87, 89, espacos}},
         blocoMultaAbc(false)}));
    return r;
}

const Registro& detalheBlocoB() {
    static const Registro r = detalheCorrespondente({
        {63, 70, Z(8, "NOSSO_NUMERO").primeiros(8).maiusculas().salvo(semNumeroBlocoB, u"00000000")},
        {71, 83, Z(13, calc(numeroBlocoB)).primeiros(13).maiusculas()},
        {84, 107, espacos},
    });
    return r;
}

// Bank 212 states on every title that the credit was assigned to Banco Original.
const Registro& cessao2() {
    static const Registro r{QStringLiteral("cessão 2"),
                            400,
                            {
                                {1, 1, u"2"},
                                {2, 2, u"0"},
                                {3, 38, u"Credito cedido ao Banco Original S/A"},
                                {39, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

const Registro& trailerCorrespondente() {
    static const Registro r = trailer9(Z(6, contador()));
    return r;
}

// The detail is numbered from SEQUENCIAL_LINHA of the first row.
void contadorDaPrimeiraLinha(Contexto& c) {
    c.contador = int(c.inteiro("SEQUENCIAL_LINHA"));
}

} // namespace

const Variante& varianteAbcBrasil(const QString& nome) {
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        montar400(
            d, membrosAbc(), {cabecalhoAbc(), detalheAbc(), trailerAbc(), kContador, Z(6, contador())},
            [](const Membro& m, Montado400& x) {
                if (m.opcoes & kAvalistaENota) {
                    x.leiaute.porLinha.push_back({&registroAvalista5(), imprimeAvalista});
                    x.leiaute.porLinha.push_back({&registroNota4Longo(SlotsVazios::Zeros), temNotaSaida});
                }
            });
    });
    return familia.variante(nome);
}

const Variante& varianteCorrespondente(const QString& nome) {
    static const Familia<Montado400> familia([](std::deque<Montado400>& d) {
        Montado400& x = d.emplace_back();
        x.leiaute.cabecalho = {{&cabecalhoCorrespondente()}, {.acao = contadorDaPrimeiraLinha}};
        x.leiaute.porLinha = {{&detalheBlocoA(), trabalhoPeloCorrespondente},
                              {&detalheBlocoB(), nao<trabalhoPeloCorrespondente>},
                              {&cessao2(), trabalhoOriginal}};
        x.leiaute.trailer = {{&trailerCorrespondente()}};
        x.variante.nome = QStringLiteral("correspondente_autbank");
        x.variante.itens = {{LayoutCnab400, &x.leiaute}};
    });
    return familia.variante(nome);
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(abc_brasil, cobranca::remessa::varianteAbcBrasil)
REMESSA_EXPORTA(abc_brasilv2, cobranca::remessa::varianteAbcBrasil)
REMESSA_EXPORTA(correspondente_autbank, cobranca::remessa::varianteCorrespondente)
