/*
 * Serves an HTTP/1.1 JSON API on the loopback: it takes a CNAB 400 return file, answers consults
 * by protocol, serves bills by integration id, and can fail in ways programmed per route. Bytes
 * from each socket gather in buffers_, and lerPedidos cuts them into Pedido records. atender
 * checks the three credential headers and picks a route. aplicarFalha may take the request over;
 * otherwise a responder builds a Resposta that escrever writes. A sent file is read line by line
 * by conciliar, which updates the shared boletos_ list and fills a Retorno stored in retornos_
 * under a fresh protocol.
 */
#include "simulado/servico_simulado.h"

#include "session/erros.h"
#include "text/windows1252.h"

#include <QDate>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace cobranca::plugboleto {

namespace {

// The few fields of a CNAB 400 return detail the stand-in reads (1-based, inclusive columns; the common
// layout of the big banks).
const struct {
    // Column name, used as the key under which responderEnvio stores the field text for conciliar.
    const char* nome;
    // 1-based inclusive columns; the text is cut as mid(de - 1, ate - de + 1), so nossoNumero
    // 71..82 becomes mid(70, 12), twelve characters.
    int de, ate;
} kCamposDetalhe[] = {
    {"carteira", 22, 24},      {"agencia", 25, 29},          {"conta", 30, 36},
    {"contaDV", 37, 37},       {"usoEmpresa", 38, 62},       {"nossoNumero", 71, 82},
    {"ocorrencia", 109, 110},  {"dataOcorrencia", 111, 116}, {"numeroDocumento", 117, 126},
    {"valorTitulo", 153, 165}, {"tarifa", 176, 188},         {"outrasDespesas", 189, 201},
    {"desconto", 241, 253},    {"valorPago", 254, 266},      {"juros", 267, 279},
    {"dataCredito", 296, 301},
};

// Occurrences the stand-in knows, and what each does to a bill.
enum class Efeito { Nenhum, Registra, Liquida, Baixa };
// Maps an occurrence code to its message and to the change conciliar makes to a matched bill; a
// code absent here keeps the message built from kOcorrenciaDesconhecida and has no effect.
const struct {
    int codigo;
    const char* mensagem;
    Efeito efeito;
} kOcorrencias[] = {
    {2, "Entrada Confirmada", Efeito::Registra},
    {3, "Entrada Rejeitada", Efeito::Nenhum},
    {6, "Liquidação", Efeito::Liquida},
    {9, "Baixado Automaticamente via Arquivo", Efeito::Baixa},
    {10, "Baixado conforme instruções da Agência", Efeito::Baixa},
    {12, "Abatimento Concedido", Efeito::Nenhum},
    {14, "Vencimento Alterado", Efeito::Nenhum},
    {15, "Liquidação em Cartório", Efeito::Liquida},
    {17, "Liquidação após baixa", Efeito::Liquida},
    {28, "Débito de tarifas/custas", Efeito::Nenhum},
};
// Message for a code missing from kOcorrencias; %1 receives the numeric code.
const char* const kOcorrenciaDesconhecida = "Ocorrência %1";
// A line with this code never creates a bill under conciliarTodos, so without a registered match
// it always lands among the titles not conciliated.
constexpr int kEntradaRejeitada = 3;

// Reason phrases for the status line; escrever uses "Status" for any code not listed.
const struct {
    int status;
    const char* frase;
} kFrases[] = {{200, "OK"},          {400, "Bad Request"},        {401, "Unauthorized"},
               {404, "Not Found"},   {413, "Payload Too Large"},  {500, "Internal Server Error"},
               {502, "Bad Gateway"}, {503, "Service Unavailable"}};

// A buffer this large that still has no blank line ending the headers is answered with 400.
constexpr qsizetype kLimiteCabecalho = 64 * 1024;
// A Content-Length above this, or a negative one, is answered with 413 and the connection is
// dropped.
constexpr qsizetype kLimiteCorpo = 64 * 1024 * 1024;

// "0000000123456" with two implied decimals → "1234,56".
QString dinheiro(const QString& digitos) {
    // Surrounding blanks are removed, and toLongLong yields 0 for blank or non-numeric text, so
    // such a field becomes "0,00".
    const qint64 centavos = digitos.trimmed().toLongLong();
    // Cents are split into whole units and a two-digit, zero-padded remainder: 5 cents gives
    // "0,05".
    return QStringLiteral("%1,%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QChar('0'));
}

// "DDMMYY" → "dd/mm/yyyy"; zeros or blanks → empty.
QString dataDdMmAa(const QString& t) {
    // The yy format gives a year in the 1900s, so "150324" first parses to 15/03/1924.
    const QDate d = QDate::fromString(t, QStringLiteral("ddMMyy"));
    if (!d.isValid()) return {};
    // Moves such a year up a century, which turns the example into "15/03/2024".
    return d.addYears(d.year() < 2000 ? 100 : 0).toString(QStringLiteral("dd/MM/yyyy"));
}

QJsonValue dataOuNulo(const QString& d) {
    // An empty date goes out as JSON null, not as an empty string.
    return d.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(d);
}

// Strips leading zeros but keeps the last character, so "000" becomes "0" and "00120" becomes
// "120".
QString semZeros(QString t) {
    t = t.trimmed();
    while (t.size() > 1 && t.startsWith('0')) t.remove(0, 1);
    return t;
}

// A numeric field of the file as the service sends it: no leading zeros, "0" when blank.
QString numeroCampo(const QString& t) {
    // semZeros returns empty only for blank text, which is mapped to "0" here.
    const QString n = semZeros(t);
    return n.isEmpty() ? QStringLiteral("0") : n;
}

QByteArray erroJson(const QString& mensagem) {
    // Error body for the failures the routes build themselves: _status "erro" plus the message.
    return JsonAscii(QJsonObject{{"_status", "erro"}, {"_mensagem", mensagem}});
}

} // namespace

QByteArray JsonAscii(const QJsonObject& objeto) {
    // Qt's compact JSON is UTF-8; decoding it back to QString lets each UTF-16 unit be tested and
    // escaped.
    const QString texto = QString::fromUtf8(QJsonDocument(objeto).toJson(QJsonDocument::Compact));
    QByteArray r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c.unicode() < 0x80)
            r += char(c.unicode());
        else
            r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar('0')).toLatin1();
    }
    return r;
}

QString DuploUtf8(const QString& texto) {
    // Each UTF-8 byte becomes one Latin-1 character, so é, two bytes long, turns into two
    // characters.
    return QString::fromLatin1(texto.toUtf8());
}

QJsonObject BoletoSimulado::json() const {
    // Movements keep their list order, and the code goes out as text.
    QJsonArray movs;
    for (const MovimentoSimulado& m : movimentos)
        movs.append(QJsonObject{{"codigo", QString::number(m.codigo)},
                                {"mensagem", m.mensagem},
                                {"data", m.data},
                                {"taxa", m.taxa}});
    QJsonObject o{
        {"IdIntegracao", idIntegracao},
        {"situacao", situacao},
        {"PagamentoRealizado", pagamentoRealizado},
        {"PagamentoValorPago", valorPago},
        {"TituloValor", valor},
        {"PagamentoValorTaxaCobranca", taxaCobranca},
        {"TituloValorJuros", juros},
        {"TituloValorDesconto", desconto},
        {"TituloNossoNumeroImpressao", nossoNumeroImpressao},
        {"TituloNossoNumero", nossoNumero},
        {"CedenteConta", cedenteConta},
        {"CedenteContaNumeroDV", cedenteContaDV},
        {"CedenteAgencia", cedenteAgencia},
        {"CedenteAgenciaDV", cedenteAgenciaDV},
        {"TituloNumeroDocumento", numeroDocumento},
        {"PagamentoData", dataOuNulo(dataPagamento)},
        {"PagamentoDataCredito", dataOuNulo(dataCredito)},
        {"TituloDataEmissao", dataEmissao},
        {"CedenteCarteira", carteira},
        {"TituloDocEspecie", docEspecie},
        {"PagamentoValorOutrasDespesas", outrasDespesas},
        {"TituloMovimentos", movs},
    };
    // Extras are inserted after the generated members, so a key in extras replaces the generated
    // value and any other key is added.
    for (auto it = extras.begin(); it != extras.end(); ++it) o.insert(it.key(), it.value());
    return o;
}

ServicoSimulado::ServicoSimulado(Credenciais credenciais, QObject* pai)
    : QObject(pai), credenciais_(std::move(credenciais)) {}

ServicoSimulado::~ServicoSimulado() {
    // Closes the port and aborts open connections before the object goes away.
    parar();
}

quint16 ServicoSimulado::iniciar(quint16 porta) {
    // Each call replaces any previous server.
    servidor_ = std::make_unique<QTcpServer>();
    if (!servidor_->listen(QHostAddress::LocalHost, porta))
        throw Erro(QStringLiteral("O serviço simulado não pôde abrir a porta %1: %2")
                       .arg(porta)
                       .arg(servidor_->errorString()));
    connect(servidor_.get(), &QTcpServer::newConnection, this, &ServicoSimulado::novaConexao);
    // serverPort gives the port actually bound, which is how a call with 0 learns which free port
    // was chosen.
    return servidor_->serverPort();
}

void ServicoSimulado::parar() {
    if (servidor_) servidor_->close();
    // abort can emit disconnected, whose handler removes the socket from conexoes_, so the loop
    // runs over a copy.
    const auto conexoes = conexoes_;
    for (QTcpSocket* s : conexoes) s->abort();
}

QString ServicoSimulado::endereco() const {
    // The port is 0 when iniciar was never called.
    return QStringLiteral("http://127.0.0.1:%1").arg(servidor_ ? servidor_->serverPort() : 0);
}

void ServicoSimulado::registrarBoleto(const BoletoSimulado& b) {
    // Repeated idIntegracao values are not checked; boleto then returns the first of them.
    boletos_.append(b);
}

BoletoSimulado* ServicoSimulado::boleto(const QString& idIntegracao) {
    // The pointer points into boletos_, and appending to that list, as conciliar does, can
    // invalidate it.
    for (BoletoSimulado& b : boletos_)
        if (b.idIntegracao == idIntegracao) return &b;
    return nullptr;
}

void ServicoSimulado::programar(Rota rota, const Roteiro& roteiro, const QString& chave) {
    // Entries accumulate, and aplicarFalha uses the last matching one, so a later call for the
    // same route and key takes precedence.
    falhas_.append({{rota, chave}, roteiro});
}

void ServicoSimulado::limparFalhas() {
    // Only the programmed failures are cleared; bills, returns and recorded requests stay.
    falhas_.clear();
}

QByteArray ServicoSimulado::arquivo(const QString& protocolo) const {
    // An unknown protocol, or one stored by registrarRetorno, gives an empty array.
    return retornos_.value(protocolo).arquivo;
}

void ServicoSimulado::novaConexao() {
    // Drains every pending connection, since one signal can stand for several.
    while (QTcpSocket* s = servidor_->nextPendingConnection()) {
        conexoes_.append(s);
        // Each socket is tracked in conexoes_; its buffer and muted mark are created on demand and
        // removed together when it disconnects.
        connect(s, &QTcpSocket::readyRead, this, [this, s] { lerPedidos(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            conexoes_.removeAll(s);
            buffers_.remove(s);
            mudas_.removeAll(s);
            // deleteLater is used instead of delete because the socket is still emitting the
            // signal.
            s->deleteLater();
        });
    }
}

void ServicoSimulado::lerPedidos(QTcpSocket* s) {
    // Bytes accumulate because a request can arrive over several reads, and several requests can
    // arrive in one.
    buffers_[s] += s->readAll();
    // An answer can close the connection (and drop its buffer), so both are looked up on every turn.
    while (conexoes_.contains(s) && !mudas_.contains(s) && s->state() == QAbstractSocket::ConnectedState) {
        // Once SemResposta has muted a socket the loop stops, so later requests on it stay unread
        // in this buffer.
        QByteArray& buffer = buffers_[s];
        const qsizetype fimCabecalho = buffer.indexOf("\r\n\r\n");
        if (fimCabecalho < 0) {
            // An oversized header block is answered with 400, but the connection stays open.
            if (buffer.size() > kLimiteCabecalho) escrever(s, {400, erroJson("Cabeçalho grande demais.")});
            return;
        }
        Pedido p;
        // Lines split on LF keep their CR, which the trims below remove.
        const QList<QByteArray> linhas = buffer.left(fimCabecalho).split('\n');
        const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
        // The request line needs exactly three space-separated parts, the last starting with
        // HTTP/1., as in GET /api/v1/boletos HTTP/1.1; anything else gets 400 and a close.
        if (inicio.size() != 3 || !inicio[2].startsWith("HTTP/1.")) {
            escrever(s, {400, erroJson("Pedido inválido.")});
            s->disconnectFromHost();
            return;
        }
        p.metodo = QString::fromLatin1(inicio[0]);
        p.alvo = QString::fromLatin1(inicio[1]);
        // Header names are lowercased; a repeated name keeps its last value, and a line with no
        // colon, or with a colon first, is ignored.
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const qsizetype dp = linhas[i].indexOf(':');
            if (dp > 0)
                p.cabecalhos.insert(linhas[i].left(dp).trimmed().toLower(), linhas[i].mid(dp + 1).trimmed());
        }
        // A missing length counts as 0, and so does text that toLongLong cannot read.
        const qint64 tamanho = p.cabecalhos.value("content-length", "0").toLongLong();
        if (tamanho < 0 || tamanho > kLimiteCorpo) {
            escrever(s, {413, erroJson("Arquivo grande demais.")});
            s->disconnectFromHost();
            return;
        }
        // Waits for the whole body: with the blank line found at index 100 and a Content-Length of
        // 10, 114 bytes must be buffered.
        if (buffer.size() < fimCabecalho + 4 + tamanho) return;
        p.corpo = buffer.mid(fimCabecalho + 4, tamanho);
        // The request is cut from the front, so any bytes after it stay for the next turn of the
        // loop.
        buffer.remove(0, fimCabecalho + 4 + tamanho);
        // The request is recorded and reported to aoReceber before it is answered, including
        // requests that will get a programmed failure.
        pedidos.append(p);
        if (aoReceber) aoReceber(p);
        atender(s, p);
    }
}

void ServicoSimulado::atender(QTcpSocket* s, const Pedido& p) {
    // A fixed scheme and host let QUrl split the raw target into path and query.
    const QUrl url(QStringLiteral("http://servico") + p.alvo);
    const QString caminho = url.path(QUrl::FullyDecoded);
    const QString prefixoRetorno = QStringLiteral("/api/v1/retornos/");

    // Credentials are checked before routing, so a wrong header gives 401 even on an unknown path.
    if (p.cabecalhos.value("cnpj-sh") != credenciais_.cnpjSh.toLatin1() ||
        p.cabecalhos.value("token-sh") != credenciais_.tokenSh.toLatin1() ||
        p.cabecalhos.value("cnpj-cedente") != credenciais_.cnpjCedente.toLatin1()) {
        escrever(s, {401, erroJson("Software house ou cedente não autorizado.")});
        return;
    }
    if (p.metodo == "POST" && caminho == "/api/v1/retornos") {
        // When a programmed failure applies, it replaces the normal answer.
        if (!aplicarFalha(s, p, Rota::Envio, {})) escrever(s, responderEnvio(p));
    } else if (p.metodo == "GET" && caminho.startsWith(prefixoRetorno)) {
        // The protocol is whatever follows the prefix, so GET /api/v1/retornos/ gives an empty
        // protocol, which guardar never hands out.
        const QString protocolo = caminho.mid(prefixoRetorno.size());
        if (!aplicarFalha(s, p, Rota::Consulta, protocolo)) escrever(s, responderConsulta(protocolo));
    } else if (p.metodo == "GET" && caminho == "/api/v1/boletos") {
        const QString id = QUrlQuery(url).queryItemValue(QStringLiteral("IdIntegracao"), QUrl::FullyDecoded);
        if (!aplicarFalha(s, p, Rota::Boleto, id)) escrever(s, responderBoleto(id));
    } else {
        escrever(s, {404, erroJson("Recurso não encontrado.")});
    }
}

bool ServicoSimulado::aplicarFalha(QTcpSocket* s, const Pedido& p, Rota rota, const QString& chave) {
    const Roteiro* roteiro = nullptr;
    // The loop keeps the last entry whose route matches and whose key is empty or equal, so later
    // programs win.
    for (const auto& [alvo, r] : falhas_)
        if (alvo.first == rota && (alvo.second.isEmpty() || alvo.second == chave)) roteiro = &r;
    // False tells the caller to answer normally; true means the request was dealt with here.
    if (!roteiro || roteiro->falha == Falha::Nenhuma) return false;
    switch (roteiro->falha) {
    case Falha::Status:
        escrever(s, {roteiro->status,
                     roteiro->corpo.isNull() ? erroJson("Erro interno do serviço.") : roteiro->corpo});
        break;
    case Falha::SemResposta:
        // The socket is marked so lerPedidos reads nothing more from it; the client sees neither
        // an answer nor a close.
        mudas_.append(s);
        if (aoReter) aoReter(p);
        break;
    case Falha::JsonQuebrado:
        // The default body is JSON cut off after an opening brace.
        escrever(s, {200, roteiro->corpo.isNull() ? QByteArray("{\"_status\":\"sucesso\",\"_dados\":{")
                                                  : roteiro->corpo});
        break;
    case Falha::CorpoGrande: {
        // The body is all spaces, and tamanho sets its size.
        const QByteArray corpo(roteiro->tamanho, ' ');
        if (roteiro->semTamanho) {
            // Without Content-Length the body ends only when the connection closes, which
            // disconnectFromHost does after the write.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
            s->write(corpo);
            s->disconnectFromHost();
        } else {
            escrever(s, {200, corpo});
        }
        break;
    }
    case Falha::FechaConexao:
        // abort drops the connection at once and discards anything unsent.
        s->abort();
        break;
    case Falha::Nenhuma:
        break;
    }
    return true;
}

ServicoSimulado::Resposta ServicoSimulado::responderEnvio(const Pedido& p) {
    // A body that is not a JSON object yields an empty object, which then fails the Arquivo check
    // below.
    const QJsonObject pedido = QJsonDocument::fromJson(p.corpo).object();
    // AbortOnBase64DecodingErrors turns invalid Base64 into an error instead of a partial decode.
    const auto base64 = QByteArray::fromBase64Encoding(pedido.value("Arquivo").toString().toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    // An empty Arquivo decodes without error, so it needs its own check.
    if (!base64 || pedido.value("Arquivo").toString().isEmpty())
        return {400, erroJson("Arquivo ausente ou fora do Base64.")};

    Retorno r;
    // The decoded bytes are kept so that arquivo() can return the file that was sent.
    r.arquivo = *base64;
    const QString texto = deWindows1252(r.arquivo);
    // Splitting on LF and dropping a trailing CR accepts both LF and CRLF files.
    for (QString linha : texto.split('\n')) {
        if (linha.endsWith('\r')) linha.chop(1);
        // Only detail lines, which start with 1, are read; header and trailer lines are skipped.
        if (!linha.startsWith('1')) continue;
        QMap<QString, QString> campos;
        for (const auto& c : kCamposDetalhe)
            campos.insert(QLatin1String(c.nome), linha.mid(c.de - 1, c.ate - c.de + 1));
        conciliar(r, campos);
    }
    // The return is stored even when no line was a detail; the consult then reports that no title
    // was found.
    guardar(r);
    return {200, JsonAscii(QJsonObject{{"_status", "sucesso"},
                                       {"_mensagem", "Arquivo recebido."},
                                       {"_dados", QJsonObject{{"protocolo", ultimoProtocolo_}}}})};
}

QString ServicoSimulado::registrarRetorno(const QStringList& conciliados,
                                          const QList<QJsonObject>& naoConciliados) {
    // Builds a Retorno with an empty file and the given lists, under a fresh protocol.
    return guardar({{}, conciliados, naoConciliados});
}

QString ServicoSimulado::guardar(const Retorno& r) {
    // The protocol is 16 random hex digits followed by the 8-digit count of returns stored so far,
    // so the third one ends in 00000003; the counter keeps protocols distinct.
    ultimoProtocolo_ = QStringLiteral("%1%2")
                           .arg(QRandomGenerator::global()->generate64(), 16, 16, QChar('0'))
                           .arg(++protocolos_, 8, 10, QChar('0'));
    retornos_.insert(ultimoProtocolo_, r);
    return ultimoProtocolo_;
}

void ServicoSimulado::conciliar(Retorno& r, const QMap<QString, QString>& linha) {
    // The occurrence code comes from columns 109-110; text that is not a number gives 0, which is
    // not in the table.
    const int ocorrencia = linha.value("ocorrencia").toInt();
    const QString nossoNumero = linha.value("nossoNumero").trimmed();
    QString mensagem = QString::fromLatin1(kOcorrenciaDesconhecida).arg(ocorrencia);
    Efeito efeito = Efeito::Nenhum;
    for (const auto& o : kOcorrencias)
        if (o.codigo == ocorrencia) {
            mensagem = QString::fromUtf8(o.mensagem);
            efeito = o.efeito;
        }
    const QString dataOcorrencia = dataDdMmAa(linha.value("dataOcorrencia"));

    BoletoSimulado* b = nullptr;
    // Numbers are compared without leading zeros, so 000000000123 matches a bill registered as
    // 123; when several match, the last one in the list is used.
    for (BoletoSimulado& candidato : boletos_)
        if (semZeros(candidato.nossoNumero) == semZeros(nossoNumero)) b = &candidato;
    // Under conciliarTodos, an unmatched line that is not a rejected entry creates and registers a
    // bill from its own fields, so the next file with the same number matches it.
    if (!b && conciliarTodos && ocorrencia != kEntradaRejeitada) {
        BoletoSimulado novo;
        // The integration id is PB plus the number without leading zeros, as in PB123.
        novo.idIntegracao = QStringLiteral("PB") + semZeros(nossoNumero);
        // The bill keeps the number as it was registered; the file pads it with zeros.
        novo.nossoNumero = semZeros(nossoNumero);
        novo.nossoNumeroImpressao = nossoNumero;
        novo.numeroDocumento = linha.value("numeroDocumento").trimmed();
        novo.valor = dinheiro(linha.value("valorTitulo"));
        novo.carteira = numeroCampo(linha.value("carteira"));
        novo.cedenteAgencia = numeroCampo(linha.value("agencia"));
        novo.cedenteConta = numeroCampo(linha.value("conta"));
        novo.cedenteContaDV = numeroCampo(linha.value("contaDV"));
        novo.dataEmissao = dataOcorrencia;
        boletos_.append(novo);
        // last() is taken right after append, so the pointer refers to the new bill.
        b = &boletos_.last();
    }
    if (!b) {
        // Unmatched lines go to the list of titles not conciliated, with their money and dates;
        // PagamentoRealizado is true only for settling occurrences.
        const bool pago = efeito == Efeito::Liquida;
        r.naoConciliados.append(QJsonObject{
            {"Ocorrencias", QJsonArray{DuploUtf8(mensagem)}},
            {"CodigoMovimento", QString::number(ocorrencia)},
            {"TituloNossoNumero", nossoNumero},
            {"PagamentoValorPago", dinheiro(linha.value("valorPago"))},
            {"PagamentoData", dataOcorrencia},
            {"PagamentoRealizado", pago},
            {"PagamentoDataCredito", dataOuNulo(dataDdMmAa(linha.value("dataCredito")))},
            {"TituloNumeroDocumento", linha.value("numeroDocumento").trimmed()},
            {"PagamentoValorTaxaCobranca", dinheiro(linha.value("tarifa"))},
            {"TituloIdentificacaoEmpresa", linha.value("usoEmpresa").trimmed()},
        });
        return;
    }
    // Every matched line adds a movement, whatever its effect, with the line's date and tariff.
    b->movimentos.append({ocorrencia, mensagem, dataOcorrencia, dinheiro(linha.value("tarifa"))});
    switch (efeito) {
    case Efeito::Registra:
        b->situacao = QStringLiteral("REGISTRADO");
        break;
    // A settlement fills the payment fields from the line, and a later settlement line overwrites
    // them.
    case Efeito::Liquida:
        b->situacao = QStringLiteral("LIQUIDADO");
        b->pagamentoRealizado = true;
        b->valorPago = dinheiro(linha.value("valorPago"));
        b->juros = dinheiro(linha.value("juros"));
        b->desconto = dinheiro(linha.value("desconto"));
        b->outrasDespesas = dinheiro(linha.value("outrasDespesas"));
        b->taxaCobranca = dinheiro(linha.value("tarifa"));
        b->dataPagamento = dataOcorrencia;
        b->dataCredito = dataDdMmAa(linha.value("dataCredito"));
        break;
    case Efeito::Baixa:
        b->situacao = QStringLiteral("BAIXADO");
        break;
    case Efeito::Nenhum:
        break;
    }
    // A bill touched by several lines is listed once, in the order it was first seen.
    if (!r.conciliados.contains(b->idIntegracao)) r.conciliados.append(b->idIntegracao);
}

ServicoSimulado::Resposta ServicoSimulado::responderConsulta(const QString& protocolo) {
    // contains is checked first because operator[] on a missing key would insert an empty Retorno.
    if (!retornos_.contains(protocolo)) return {404, erroJson("Protocolo não encontrado.")};
    const Retorno& r = retornos_[protocolo];
    QJsonArray titulos, naoConciliados;
    for (const QString& id : r.conciliados) titulos.append(QJsonObject{{"idIntegracao", id}});
    for (const QJsonObject& o : r.naoConciliados) naoConciliados.append(o);
    // The message changes only when both lists are empty.
    const bool vazio = titulos.isEmpty() && naoConciliados.isEmpty();
    return {200, JsonAscii(QJsonObject{
                     {"_status", "sucesso"},
                     {"_dados", QJsonObject{{"protocolo", protocolo},
                                            {"situacao", "PROCESSADO"},
                                            {"mensagem", vazio ? "Nenhum título encontrado no arquivo."
                                                               : "Arquivo processado."},
                                            {"titulos", titulos},
                                            {"titulosNaoConciliados", naoConciliados}}}})};
}

ServicoSimulado::Resposta ServicoSimulado::responderBoleto(const QString& id) {
    const BoletoSimulado* b = boleto(id);
    if (!b) return {404, erroJson("Boleto não encontrado.")};
    // The bill is sent as a one-element array under _dados.
    return {200, JsonAscii(QJsonObject{{"_status", "sucesso"}, {"_dados", QJsonArray{b->json()}}})};
}

void ServicoSimulado::escrever(QTcpSocket* s, const Resposta& r) {
    // This phrase is used for codes missing from kFrases, so 418 gives HTTP/1.1 418 Status.
    const char* frase = "Status";
    for (const auto& f : kFrases)
        if (f.status == r.status) frase = f.frase;
    QByteArray cabecalho = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + frase + "\r\n";
    cabecalho += "Content-Type: application/json; charset=utf-8\r\n";
    // Content-Length together with keep-alive lets the client send more requests on the same
    // connection, and lerPedidos's loop handles them.
    cabecalho += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
    cabecalho += "Connection: keep-alive\r\n\r\n";
    s->write(cabecalho);
    s->write(r.corpo);
}

} // namespace cobranca::plugboleto
