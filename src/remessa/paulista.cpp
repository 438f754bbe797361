// The Banco Paulista 400-character layout. The detail carries the title's Bradesco-formatted number and the
// discount near the front; after it, a message record "2" with up to five lines of the title's latest
// bill message in the host database. Records are numbered by the writer's own counter.
#include "remessa/comum.h"
#include "remessa/escritor.h"
#include "remessa/observacao_boleto.h"
#include "remessa/registros_comuns.h"
#include "remessa/variante_unica.h"
#include "session/erros.h"
#include "text/campos.h"

namespace cobranca::remessa {

namespace {

// Scratch slots of a row: the five message lines written, then whether the title has a message.
constexpr size_t kLinhasMensagem = 5;
constexpr size_t kTemMensagem = kLinhasMensagem;
// The message routine fills eight slots; those after the fifth are never written.
constexpr size_t kVagas = 8;

// The company's control number in 21 characters: characters 3–10 (the account key's last eight) and
// 13–25 (the title key's last thirteen) of SEU_NUMERO.
QString seuNumeroCompacto(QStringView seu, Contexto&) {
    QString r = seu.mid(2, 8).toString();
    r += seu.mid(12, 13);
    return r;
}

// The latest bill message of the row's title, split into the slots: each line of it, with "**" taken as
// "*", cut at every "*"; each piece in the first slot still empty. A query that fails writes no message
// and is told to the user when the file is done, as the Caixa writer does.
void prepararMensagem(Contexto& c) {
    for (QString& s : c.rascunho) s.clear();
    const qint64 titulo = c.inteiro("SEQUENCIAL_TITULO_RECEBER");
    if (titulo <= 0) return;
    std::optional<QString> mensagem;
    try {
        mensagem = c.servicos().mensagemBoleto(titulo);
    } catch (const Erro& e) {
        registrarFalhaMensagem(c, e.mensagem());
        return;
    }
    if (!mensagem) return;
    QString vagas[kVagas];
    QStringList pecas;
    for (QStringView linha : QStringView(*mensagem).split(u'\n')) {
        QString l = linha.toString();
        l.replace(u'\r', u'*').replace(u'\n', u'*').replace(QStringLiteral("**"), QStringLiteral("*"));
        SeparaPorCaractere(u'*', l, pecas);
        for (const QString& p : pecas)
            for (QString& s : vagas)
                if (s.isEmpty()) {
                    s = p;
                    break;
                }
    }
    for (size_t i = 0; i < kLinhasMensagem; ++i) c.rascunho[i] = vagas[i];
    c.rascunho[kTemMensagem] = QStringLiteral("1");
}

bool temMensagem(Contexto& c) {
    return !c.rascunho[kTemMensagem].isEmpty();
}

const Registro& cabecalho() {
    static const Registro r{QStringLiteral("cabeçalho"), 400,
                            cabecalhoCobranca({
                                {27, 40, Z(14, "CODIGO_EMPRESA_BANCO").primeiros(14)},
                                {41, 46, espacos},
                                {47, 76, T(30, calc(nomeDaRemessa))},
                                {77, 79, u"611"},
                                {80, 94, u"Banco Paulista "},
                                {95, 100, Z(6, "DATA_REMESSA")},
                                {101, 394, espacos},
                                {395, 400, u"000001"},
                            })};
    return r;
}

const Registro& detalhe() {
    static const Registro r{
        QStringLiteral("detalhe"),
        400,
        {
            {1, 1, u"1"},
            {2, 17, espacos},
            {18, 31, Z(14, "CODIGO_EMPRESA_BANCO").primeiros(14)},
            {32, 37, espacos},
            {38, 58, S(21, calc(seuNumeroCompacto, "SEU_NUMERO")).primeiros(21).maiusculas()},
            {59, 70, Z(12, "NOSSO_NUMERO_BRADESCO").primeiros(12).maiusculas()},
            {71, 80, Z(10, "IDENTIFICACAO_EMPRESA_COBRANCA")},
            {81, 88, espacos},
            {89, 94, Z(6, "DATA_DESCONTO")},
            {95, 107, Z(13, "VALOR_DESCONTO")},
            {108, 108, S(1, "CARTEIRA_REMESSA").primeiros(1)},
            {109, 110, Z(2, "CODIGO_INSTRUCAO_COBRANCA").primeiros(2)},
            {111, 120, Z(10, "NUMERO_TITULO")},
            {121, 126, Z(6, "DATA_VENCIMENTO")},
            {127, 139, Z(13, "VALOR")},
            {140, 146, zeros},
            {147, 147, espacos},
            {148, 149, u"01"},
            {150, 150, S(1, "ACEITE_COBRANCA").primeiros(1).traduzida(kAceiteInicial)},
            {151, 156, Z(6, "DATA_EMISSAO")},
            {157, 158, Z(2, "INSTRUCAO_1")},
            {159, 160, Z(2, "INSTRUCAO_2")},
            {161, 173, Z(13, "VALOR_MORA_DIARIA").trecho(2, 13)},
            {174, 179, Z(6, "DATA_DESCONTO")},
            {180, 192, Z(13, "VALOR_DESCONTO")},
            {193, 205, zeros},
            {206, 218, Z(13, "VALOR_ABATIMENTO")},
            {219, 220, Z(2, "TIPO_INSCRICAO_CLIENTE")},
            {221, 234, Z(14, "CPF_CNPJ_CLIENTE")},
            {235, 274, T(40, "RAZAO_SOCIAL_CLIENTE")},
            {275, 314, T(40, "ENDERECO_CLIENTE")},
            {315, 326, espacos},
            {327, 334, Z(8, "CEP_CLIENTE")},
            {335, 349, T(15, "CIDADE_CLIENTE")},
            {350, 351, T(2, "UF_CLIENTE")},
            {352, 391, T(40, "SACADOR_AVALISTA").salvo(semSacador, u"")},
            {392, 393, espacos},
            {394, 394, u"0"},
            {395, 400, Z(6, contador())},
        }};
    return r;
}

Regra linhaMensagem(int i) {
    return S(69, rascunho(i)).primeiros(69).limpa();
}

const Registro& mensagem() {
    static const Registro r{QStringLiteral("mensagem 2"),
                            400,
                            {
                                {1, 1, u"2"},
                                {2, 2, u"1"},
                                {3, 17, espacos},
                                {18, 31, Z(14, "CODIGO_EMPRESA_BANCO").primeiros(14)},
                                {32, 37, espacos},
                                {38, 106, linhaMensagem(0)},
                                {107, 107, u"3"},
                                {108, 176, linhaMensagem(1)},
                                {177, 177, u"3"},
                                {178, 246, linhaMensagem(2)},
                                {247, 247, u"3"},
                                {248, 316, linhaMensagem(3)},
                                {317, 317, u"3"},
                                {318, 386, linhaMensagem(4)},
                                {387, 387, u"3"},
                                {388, 394, espacos},
                                {395, 400, Z(6, contador())},
                            }};
    return r;
}

} // namespace

const Variante& variantePaulista(const QString& nome) {
    return varianteUnica(nome, QStringLiteral("paulista"), cabecalho(), detalhe(), trailer9Contador(),
                         [](Leiaute& l, Variante& v) {
                             l.porLinha.push_back({&mensagem(), temMensagem});
                             l.trailer.push_back({.acao = avisarFalhasObservacao});
                             v.prepararLinha = prepararMensagem;
                         });
}

} // namespace cobranca::remessa

REMESSA_EXPORTA(paulista, cobranca::remessa::variantePaulista)
