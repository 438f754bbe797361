/*
 * Drives the return-file exchange with the boleto service and turns the consult's answer into
 * staged title lines. Sending encodes the text as Windows-1252, wraps it in base64 inside a JSON
 * body and posts it. It then checks the protocol in the answer and stores it as the return's
 * token. Consulting reads that token back and fetches the return's result. Each matched title's
 * full bill is then fetched through ConsultaBoletoPlugBoleto, and each unmatched title becomes a
 * non-conciliated line. The cancellation and progress callbacks are consulted between requests and
 * titles. The last two overloads only build a client and use the library connection.
 */
#include "plugboleto/retorno_plugboleto.h"

#include "plugboleto/cliente_plugboleto.h"
#include "plugboleto/membros_plugboleto.h"
#include "session/erros.h"
#include "session/global_library.h"
#include "text/datas.h"
#include "text/dialogs.h"
#include "text/windows1252.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

namespace cobranca::plugboleto {

namespace {

const QString kTituloCaixa = QStringLiteral("PlugBoleto");
// An error answer can be a whole page; the box shows its start.
constexpr qsizetype kTamanhoCaixa = 2000;

// These helpers pair a member name with its converter, so a conversion error names the member that
// was read.
QString m(const QJsonObject& o, const char* nome) {
    return TextoMembro(o, QLatin1String(nome));
}
double valor(const QJsonObject& o, const char* nome) {
    return ValorMembro(m(o, nome), QLatin1String(nome));
}
qint64 inteiro(const QJsonObject& o, const char* nome) {
    return InteiroMembro(m(o, nome), QLatin1String(nome));
}
QDate dataHora(const QString& texto, const char* nome) {
    return DataMembro(texto, QLatin1String(nome), true);
}
QDate data(const QString& texto, const char* nome) {
    return DataMembro(texto, QLatin1String(nome), false);
}

// An empty std::function counts as not cancelled; Abort ends the consult without an error box.
void verificarCancelamento(const OpcoesConsultaPlugBoleto& opcoes) {
    if (opcoes.cancelado && opcoes.cancelado()) throw Abort();
}

// A movement of a bill as the service lists it in TituloMovimentos.
struct Movimento {
    QString codigo, mensagem, data, taxa;
    bool informado; // false: the "Entrada Confirmada" stand-in of a bill without movements
};

// Stages a title the service could not match. Its payment date also serves as operation date,
// movement date and, when no credit date is given, credit date.
void inserirNaoConciliado(Conexao& c, const RetornoPlugBoleto& retorno, const ContaRetorno& conta,
                          const QJsonObject& titulo) {
    TituloNaoConciliado t;
    t.sequencialRetorno = retorno.sequencialRetorno;
    t.codigoEmpresa = retorno.codigoEmpresa;
    t.sequencialContaCorrente = retorno.sequencialContaCorrente;
    t.conta = conta;
    const QJsonArray ocorrencias = ListaMembro(titulo, QStringLiteral("Ocorrencias"));
    // Only the first occurrence is kept, with any double UTF-8 encoding undone.
    t.descricaoOcorrencia =
        ocorrencias.isEmpty() ? QString() : DecodificaUtf8(TextoJson(ocorrencias.first()));
    // An absent CodigoMovimento reads as "null" and throws, failing the whole consult.
    t.codigoOcorrencia = BuscaInstrucaoOcorrenciaPlugBoleto(c, inteiro(titulo, "CodigoMovimento"));
    t.nossoNumero = m(titulo, "TituloNossoNumero");
    t.valorPago = valor(titulo, "PagamentoValorPago");
    // data() refuses a time part, so PagamentoData here must be a bare dd/mm/yyyy, unlike the
    // date-times read for matched bills.
    const QDate pagamento = data(m(titulo, "PagamentoData"), "PagamentoData");
    // A JSON true and the string "true" both read as "true" and set the flag.
    t.executaMovBancario = m(titulo, "PagamentoRealizado") == QLatin1String("true");
    const QString credito = m(titulo, "PagamentoDataCredito");
    t.dataCredito = credito == QLatin1String("null") ? pagamento : data(credito, "PagamentoDataCredito");
    t.dataOperacao = pagamento;
    t.dataMovimento = pagamento;
    t.numeroTitulo = m(titulo, "TituloNumeroDocumento");
    t.valorDespesa = valor(titulo, "PagamentoValorTaxaCobranca");
    t.seuNumero = m(titulo, "TituloIdentificacaoEmpresa");
    t.sequencialTitulo = LocalizaTituloPorNossoNumero(c, t.nossoNumero, retorno.codigoBanco);
    // An earlier line of the same title in this return gives way to this one.
    if (ExisteNossoNumeroArquivoRetorno(c, retorno.sequencialRetorno, t.nossoNumero))
        ExcluiNossoNumeroArquivoRetorno(c, retorno.sequencialRetorno, t.nossoNumero);
    InsereTituloNaoConciliado(c, t);
}

} // namespace

QString CaminhoEnvioRetorno() {
    return QStringLiteral("/api/v1/retornos");
}

// For example, "a/b" becomes "a%2Fb", so a slash cannot add a path segment.
QString CaminhoConsultaRetorno(const QString& protocolo) {
    // The protocol is the service's text: encoded, it can only ever name one return.
    return QStringLiteral("/api/v1/retornos/") + QString::fromLatin1(QUrl::toPercentEncoding(protocolo));
}

QString CaminhoBoleto(const QString& idIntegracao) {
    // "12'3" becomes "123" before being percent-encoded as a query value.
    const QString id = QString(idIntegracao).remove('\'');
    return QStringLiteral("/api/v1/boletos?IdIntegracao=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

void EnviaArquivoRetornoPlugBoleto(Conexao& c, ClientePlugBoleto& cliente, const RetornoPlugBoleto& retorno,
                                   const QString& texto) {
    // The file goes as the bank wrote it: its own code page, CR LF line ends.
    const QByteArray arquivo = paraWindows1252(texto).toBase64();
    // Base64 is pure ASCII, so fromLatin1 carries it into the JSON string unchanged.
    const QByteArray corpo =
        QJsonDocument(QJsonObject{{QStringLiteral("Arquivo"), QString::fromLatin1(arquivo)}})
            .toJson(QJsonDocument::Compact);
    QByteArray resposta;
    try {
        resposta = cliente.post(CaminhoEnvioRetorno(), corpo);
    } catch (const ErroHttpPlugBoleto& e) {
        // Only the first 2000 characters of the error body are shown. Abort then stops before the
        // token is written.
        dialogs().mensagem(QStringLiteral("Ocorreu o Erro ") + e.corpo().left(kTamanhoCaixa), erro);
        throw Abort();
    }
    // An absent or null protocol reads as "null" and is refused next, along with blank ones.
    const QString protocolo =
        TextoMembro(DadosObjeto(LeRespostaPlugBoleto(resposta)), QStringLiteral("protocolo"));
    if (protocolo.trimmed().isEmpty() || protocolo == QLatin1String("null"))
        throw Erro(QStringLiteral("O PlugBoleto aceitou o arquivo mas não informou o protocolo."));
    // The protocol is stored and later goes back in a consult's address: only a short run of visible
    // ASCII characters is taken from the service (the column holds 200).
    static const QRegularExpression formaProtocolo(QStringLiteral("^[\\x21-\\x7e]{1,200}$"));
    if (!formaProtocolo.match(protocolo).hasMatch())
        throw Erro(QStringLiteral("O PlugBoleto aceitou o arquivo mas informou um protocolo inválido (%1 "
                                  "caracteres; até 200 letras, dígitos ou sinais, sem espaços). Confira o "
                                  "envio no PlugBoleto antes de enviar novamente.")
                       .arg(protocolo.size()));
    // The token is written only after both checks pass, so a refused answer leaves the previous
    // token in place.
    GravaTokenRetornoPlugBoleto(c, retorno.sequencialRetorno, protocolo);
    dialogs().mensagemTitulada(QStringLiteral("Arquivo de Retorno Importado com sucesso."), informacao,
                               kTituloCaixa);
}

void ConsultaRetornoPlugBoleto(Conexao& c, ClientePlugBoleto& cliente, const RetornoPlugBoleto& retorno,
                               const OpcoesConsultaPlugBoleto& opcoes) {
    // An empty token means no send ever stored a protocol, so there is nothing to consult.
    const QString token = BuscaTokenRetornoPlugBoleto(c, retorno.sequencialRetorno);
    if (token.isEmpty()) throw Erro(QStringLiteral("Arquivo de Retorno não foi Importado, Verifique!"));
    verificarCancelamento(opcoes);
    // An ErroHttpPlugBoleto from this request is not caught here, unlike the per-bill requests.
    const QJsonObject dados = DadosObjeto(LeRespostaPlugBoleto(cliente.get(CaminhoConsultaRetorno(token))));
    const QJsonArray titulos = ListaMembro(dados, QStringLiteral("titulos"));
    const QJsonArray naoConciliados = ListaMembro(dados, QStringLiteral("titulosNaoConciliados"));
    // Both lists are counted, so 3 matched and 2 unmatched titles report 1/5 through 5/5. A
    // skipped bill still advances the count.
    const int total = int(titulos.size() + naoConciliados.size());
    int feitos = 0;
    const auto avancar = [&] {
        ++feitos;
        if (opcoes.progresso) opcoes.progresso(feitos, total);
    };

    for (const QJsonValue& titulo : titulos) {
        verificarCancelamento(opcoes);
        ConsultaBoletoPlugBoleto(c, cliente, retorno.sequencialRetorno, retorno.sequencialContaCorrente,
                                 m(titulo.toObject(), "idIntegracao"), retorno.codigoBanco,
                                 retorno.codigoEmpresa);
        avancar();
    }
    if (!naoConciliados.isEmpty()) {
        // The account is looked up once, and only when there are unmatched titles.
        const ContaRetorno conta = BuscaContaRetorno(c, retorno.sequencialContaCorrente);
        for (const QJsonValue& titulo : naoConciliados) {
            verificarCancelamento(opcoes);
            inserirNaoConciliado(c, retorno, conta, titulo.toObject());
            avancar();
        }
    }
    // With both lists empty or absent, nothing is staged and the service's "mensagem" is shown; an
    // absent one shows "null".
    if (total == 0)
        dialogs().mensagem(QStringLiteral("Ocorreu um Erro ao Tentar Consultar o Arquivo ") +
                               m(dados, "mensagem") + QStringLiteral(" "),
                           erro);
}

void ConsultaBoletoPlugBoleto(Conexao& c, ClientePlugBoleto& cliente, int sequencialRetorno,
                              int contaCorrente, const QString& idIntegracao, int codigoBanco,
                              int codigoEmpresa) {
    QByteArray resposta;
    try {
        resposta = cliente.get(CaminhoBoleto(idIntegracao));
    } catch (const ErroHttpPlugBoleto&) {
        return; // a bill the service will not give is left out; the others still count
    }
    const QJsonArray lista = DadosLista(LeRespostaPlugBoleto(resposta));
    // An empty list means the service does not know the id; of a longer list only the first bill
    // is read.
    if (lista.isEmpty()) return;
    const QJsonObject b = lista.first().toObject();

    const QString hoje = dataCurta(QDate::currentDate());
    QString pagamento = m(b, "PagamentoData");
    // An unpaid bill takes today as operation date; a missing credit date takes the payment date,
    // or today.
    if (pagamento == QLatin1String("null")) pagamento = hoje;
    QString credito = m(b, "PagamentoDataCredito");
    if (credito == QLatin1String("null")) credito = pagamento;

    TituloConciliado t;
    t.sequencialRetorno = sequencialRetorno;
    t.codigoEmpresa = codigoEmpresa;
    t.sequencialContaCorrente = contaCorrente;
    // Settled only when the payment flag reads "true" and the status is exactly "LIQUIDADO".
    // Otherwise liquidante stays -1 and no line is marked settling.
    const bool liquidado =
        m(b, "PagamentoRealizado") == QLatin1String("true") && m(b, "situacao") == QLatin1String("LIQUIDADO");
    t.valorPago = valor(b, "PagamentoValorPago");
    t.valorTitulo = valor(b, "TituloValor");
    // Kept apart because each informed movement also writes these expenses to the title below.
    const double outrasDespesas = valor(b, "PagamentoValorOutrasDespesas");
    t.valorDespesa = outrasDespesas;
    t.valorAcrescimo = valor(b, "TituloValorJuros");
    t.valorDesconto = valor(b, "TituloValorDesconto");
    t.seuNumero = m(b, "TituloNossoNumeroImpressao");
    t.nossoNumero = m(b, "TituloNossoNumero");
    t.numeroTitulo = m(b, "TituloNumeroDocumento");
    t.numeroConta = inteiro(b, "CedenteConta");
    t.digitoConta = inteiro(b, "CedenteContaNumeroDV");
    t.numeroAgencia = inteiro(b, "CedenteAgencia");
    t.digitoAgencia = inteiro(b, "CedenteAgenciaDV");
    t.carteira = inteiro(b, "CedenteCarteira");
    t.dataOperacao = dataHora(pagamento, "PagamentoData");
    t.dataCredito = dataHora(credito, "PagamentoDataCredito");
    const QString emissao = m(b, "TituloDataEmissao");
    t.sequencialTitulo = BuscaTituloPorNumeroBanco(c, t.nossoNumero);

    QList<Movimento> movimentos;
    for (const QJsonValue& v : ListaMembro(b, QStringLiteral("TituloMovimentos"))) {
        const QJsonObject o = v.toObject();
        // Fields stay text here; code and date are converted only when each line is staged.
        movimentos.append({m(o, "codigo"), m(o, "mensagem"), m(o, "data"), m(o, "taxa"), true});
    }
    if (movimentos.isEmpty())
        movimentos.append(
            {QStringLiteral("2"), QStringLiteral("Entrada Confirmada"), hoje, QStringLiteral("0,00"), false});

    const auto instrucaoDe = [&](const Movimento& mov) {
        // The code is converted at each use, so a non-numeric code throws at the point its
        // movement is reached.
        return BuscaInstrucaoOcorrenciaPlugBoleto(c, InteiroMembro(mov.codigo, QStringLiteral("codigo")));
    };
    // The consult lists every movement the bill ever had (an entry confirmed in an earlier return comes
    // again with the payment); only one of them records the payment, or each would book it once more:
    // the last whose instruction settles the title at the bank, else the last one.
    qsizetype liquidante = -1;
    if (liquidado) {
        for (qsizetype i = 0; i < movimentos.size(); ++i) {
            try {
                if (movimentos[i].informado &&
                    InstrucaoLiquidaTitulo(c, instrucaoDe(movimentos[i]), codigoBanco))
                    liquidante = i;
            } catch (const Erro&) {
                // A movement without an instruction fails the consult in its own turn, below, once the
                // movements before it are staged.
            }
        }
        // Take movements entry, payment and fee where only the payment's instruction settles:
        // liquidante ends as 1. If none settles, it becomes 2, the last one.
        if (liquidante < 0) liquidante = movimentos.size() - 1;
    }

    for (qsizetype i = 0; i < movimentos.size(); ++i) {
        const Movimento& mov = movimentos[i];
        // One TituloConciliado is reused; only the per-movement fields change before each insert,
        // so all other columns are the same on every line.
        t.executaMovBancario = i == liquidante;
        t.codigoOcorrencia = instrucaoDe(mov);
        t.descricaoOcorrencia = RemoveAcento(mov.mensagem);
        // Only the exact text "0,00" leaves the complement empty; any other fee text, "null"
        // included, is stored as it stands.
        t.complemento = mov.taxa == QLatin1String("0,00") ? QString() : mov.taxa;
        // Only an empty date falls back to the issue date; an absent one reads as "null" and fails
        // dataHora.
        t.dataMovimento =
            mov.data.isEmpty() ? dataHora(emissao, "TituloDataEmissao") : dataHora(mov.data, "data");
        InsereTituloConciliado(c, t);
        // Each informed movement writes the same expense value again to the same title.
        if (mov.informado) AtualizaDespesasTitulo(c, outrasDespesas, t.sequencialTitulo);
    }
}

void EnviaArquivoRetornoPlugBoleto(const RetornoPlugBoleto& retorno, const QString& texto) {
    // The client lives only for this call.
    auto cliente = CriaClientePlugBoleto();
    EnviaArquivoRetornoPlugBoleto(DBXConnection(), *cliente, retorno, texto);
}

void ConsultaRetornoPlugBoleto(const RetornoPlugBoleto& retorno, const OpcoesConsultaPlugBoleto& opcoes) {
    auto cliente = CriaClientePlugBoleto();
    ConsultaRetornoPlugBoleto(DBXConnection(), *cliente, retorno, opcoes);
}

} // namespace cobranca::plugboleto
