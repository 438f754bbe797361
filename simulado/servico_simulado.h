#pragma once
// A stand-in of the boleto service on this machine's loopback: a small HTTP/1.1 server that takes a
// return file (answering a protocol), answers consults from the titles of that file, serves bills with
// their movements, and can be told to fail the ways a real network and service do. Used in-process by
// the tests and from `cobranca servico-boleto` for the demo.
//
// What it makes of a file: every detail line (CNAB 400, "1" in column 1) whose nosso número belongs to a
// registered bill is conciliated (the bill gets the line's occurrence as a movement; a settlement marks
// it paid); any other line is listed as not conciliated, unless conciliarTodos registers a bill for it
// (every occurrence but a rejected entry, 03).
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace cobranca::plugboleto {

struct MovimentoSimulado {
    int codigo = 2;
    QString mensagem;
    QString data; // "dd/mm/yyyy"; empty as the service may send it
    QString taxa = QStringLiteral("0,00");
};

// A registered bill. Money is text the service's way ("1234,56"); an empty date is sent as null.
struct BoletoSimulado {
    QString idIntegracao;
    QString nossoNumero;
    QString nossoNumeroImpressao;
    QString numeroDocumento;
    QString valor = QStringLiteral("0,00");
    QString juros = QStringLiteral("0,00");
    QString desconto = QStringLiteral("0,00");
    QString outrasDespesas = QStringLiteral("0,00");
    QString taxaCobranca = QStringLiteral("0,00");
    QString cedenteConta = QStringLiteral("0");
    QString cedenteContaDV = QStringLiteral("0");
    QString cedenteAgencia = QStringLiteral("0");
    QString cedenteAgenciaDV = QStringLiteral("0");
    QString carteira = QStringLiteral("9");
    QString dataEmissao;
    QString docEspecie = QStringLiteral("DM");
    QString situacao = QStringLiteral("EMITIDO");
    bool pagamentoRealizado = false;
    QString valorPago = QStringLiteral("0,00");
    QString dataPagamento;
    QString dataCredito;
    QList<MovimentoSimulado> movimentos;
    QJsonObject extras; // members written over the generated ones (odd answers for tests)

    QJsonObject json() const;
};

class ServicoSimulado : public QObject {
    Q_OBJECT
public:
    struct Credenciais {
        QString cnpjSh, tokenSh, cnpjCedente;
    };
    enum class Rota { Envio, Consulta, Boleto };
    enum class Falha {
        Nenhuma,
        Status,       // the given status and body
        SemResposta,  // the request is read and never answered
        JsonQuebrado, // 200 with a body that is not JSON
        CorpoGrande,  // 200 with `tamanho` bytes
        FechaConexao, // the connection is closed without an answer
    };
    struct Roteiro {
        Falha falha = Falha::Nenhuma;
        int status = 500;
        QByteArray corpo;
        qint64 tamanho = 0;
        bool semTamanho = false; // CorpoGrande without Content-Length, ended by closing the connection
    };
    struct Pedido {
        QString metodo;
        QString alvo;                            // path and query as sent
        QMap<QByteArray, QByteArray> cabecalhos; // names in lower case
        QByteArray corpo;
    };

    explicit ServicoSimulado(Credenciais credenciais, QObject* pai = nullptr);
    ~ServicoSimulado() override;

    // Whom the service accepts (a port can be taken before the credentials are known).
    void definirCredenciais(Credenciais credenciais) { credenciais_ = std::move(credenciais); }
    // Listens on 127.0.0.1 (0: any free port); returns the port.
    quint16 iniciar(quint16 porta = 0);
    // Closes the port and every open connection: what comes next is refused.
    void parar();
    QString endereco() const;

    void registrarBoleto(const BoletoSimulado& boleto);
    BoletoSimulado* boleto(const QString& idIntegracao);
    bool conciliarTodos = false;

    // A return as if a file had been sent: the registered bills it conciliated (by integration id) and
    // the titles it did not, as the consult lists them. Returns its protocol.
    QString registrarRetorno(const QStringList& conciliados, const QList<QJsonObject>& naoConciliados);

    // A failure for a route, for one key (protocol or integration id) or for every call (empty key).
    void programar(Rota rota, const Roteiro& roteiro, const QString& chave = {});
    void limparFalhas();

    // Every request received, in order; the last protocol handed out; the file received under it.
    QList<Pedido> pedidos;
    std::function<void(const Pedido&)> aoReceber; // e.g. a line on stderr per request
    // A request held unanswered (SemResposta): the moment a test ends the client's read limit.
    std::function<void(const Pedido&)> aoReter;
    QString ultimoProtocolo() const { return ultimoProtocolo_; }
    QByteArray arquivo(const QString& protocolo) const;

private:
    struct Retorno {
        QByteArray arquivo;
        QStringList conciliados; // integration ids, in file order, each once
        QList<QJsonObject> naoConciliados;
    };
    struct Resposta {
        int status = 200;
        QByteArray corpo;
    };

    void novaConexao();
    void lerPedidos(QTcpSocket* s);
    void atender(QTcpSocket* s, const Pedido& p);
    bool aplicarFalha(QTcpSocket* s, const Pedido& p, Rota rota, const QString& chave);
    Resposta responderEnvio(const Pedido& p);
    Resposta responderConsulta(const QString& protocolo);
    Resposta responderBoleto(const QString& id);
    void conciliar(Retorno& r, const QMap<QString, QString>& linha);
    QString guardar(const Retorno& r);
    void escrever(QTcpSocket* s, const Resposta& r);

    Credenciais credenciais_;
    std::unique_ptr<QTcpServer> servidor_;
    QList<QTcpSocket*> conexoes_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<QTcpSocket*> mudas_; // waiting forever for an answer that does not come
    QList<BoletoSimulado> boletos_;
    QMap<QString, Retorno> retornos_;
    QList<std::pair<std::pair<Rota, QString>, Roteiro>> falhas_;
    QString ultimoProtocolo_;
    int protocolos_ = 0;
};

// JSON the service's way: compact, with every character outside ASCII written as a \u escape.
QByteArray JsonAscii(const QJsonObject& objeto);
// A text as UTF-8 bytes read back one byte per character ("é" → "Ã©"): how the service sends the
// occurrence texts of titles it did not conciliate.
QString DuploUtf8(const QString& texto);

} // namespace cobranca::plugboleto
