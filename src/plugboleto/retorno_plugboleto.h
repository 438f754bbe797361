#pragma once
// Sending a return file to the boleto service and consulting what it made of it: the service answers a
// send with a protocol (kept as the return's token) and a consult with the titles it matched to
// registered bills (each read as one bill, one staged line per movement) and those it did not.
//
// Requests run one after another on the caller's thread; each waits in a local event loop. Staged lines
// are written one by one, each committing on its own, so a consult that ends early keeps what it wrote.
#include "plugboleto/banco_plugboleto.h"

#include <QString>
#include <functional>

namespace cobranca {
class Conexao;
}

namespace cobranca::plugboleto {

class ClientePlugBoleto;

struct OpcoesConsultaPlugBoleto {
    // Asked before every request and every title; true ends the consult with Abort (lines written so
    // far stay).
    std::function<bool()> cancelado;
    // After every title: how many of how many are done.
    std::function<void(int feitos, int total)> progresso;
};

// Sends `texto` (the file's lines, each ended by CR LF), stores the protocol as the return's token and
// shows the success box. An HTTP error status shows "Ocorreu o Erro " and the answer, then cancels
// silently (Abort) with the token unchanged; any other failure propagates.
void EnviaArquivoRetornoPlugBoleto(Conexao& c, ClientePlugBoleto& cliente, const RetornoPlugBoleto& retorno,
                                   const QString& texto);

// Consults the return's token and stages its titles. An HTTP error status of the consult itself
// propagates (ErroHttpPlugBoleto); one of a single bill skips that bill.
void ConsultaRetornoPlugBoleto(Conexao& c, ClientePlugBoleto& cliente, const RetornoPlugBoleto& retorno,
                               const OpcoesConsultaPlugBoleto& opcoes = {});

// Reads one conciliated bill and stages one line per movement (an "Entrada Confirmada" line when it has
// none); of a paid bill only the movement that settles it is staged as settling. An HTTP error status, or a
// bill the service does not know, skips it without a message.
void ConsultaBoletoPlugBoleto(Conexao& c, ClientePlugBoleto& cliente, int sequencialRetorno,
                              int contaCorrente, const QString& idIntegracao, int codigoBanco,
                              int codigoEmpresa);

// The same with the library's connection and a client made from the installation settings.
void EnviaArquivoRetornoPlugBoleto(const RetornoPlugBoleto& retorno, const QString& texto);
void ConsultaRetornoPlugBoleto(const RetornoPlugBoleto& retorno, const OpcoesConsultaPlugBoleto& opcoes = {});

// Request paths (parts already percent-encoded).
QString CaminhoEnvioRetorno();
QString CaminhoConsultaRetorno(const QString& protocolo);
// The id with every single quote removed.
QString CaminhoBoleto(const QString& idIntegracao);

} // namespace cobranca::plugboleto
