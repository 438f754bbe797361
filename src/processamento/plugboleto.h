#pragma once
// What the PlugBoleto panel and the headless import and processing share of a boleto-service return:
// sending the file, staging what a consult answers, and processing those lines. No widgets here.
#include <QString>

namespace cobranca {

class Conexao;

namespace plugboleto {
class ClientePlugBoleto;
struct OpcoesConsultaPlugBoleto;
struct RetornoPlugBoleto;
} // namespace plugboleto

// SITUACAO_PLUGBOLETO of the return becomes "Processado".
void MarcaRetornoPlugBoletoProcessado(Conexao& c, qint64 sequencialRetorno);

// Makes processing run PlugBoleto returns through their own variant (once; later calls do nothing).
void InstalaProcessamentoPlugBoleto();

// The file's text as the service gets it: the code page it was written in, every line ended by CR LF (a
// missing last line end included). Read before anything is deleted, so a file that cannot be read keeps
// the return's rows.
QString TextoArquivoPlugBoleto(const QString& caminho);
// The import: the return's rows go, the text goes to the service, its protocol becomes the return's
// token (an HTTP error status shows the service's answer and aborts silently).
void ImportaArquivoPlugBoleto(Conexao& c, plugboleto::ClientePlugBoleto& cliente,
                              const plugboleto::RetornoPlugBoleto& retorno, const QString& texto);
// The consult: the return's rows are replaced by the titles the service answers for its token, and the
// return's log gets the import entry. Returns how many rows the return has afterwards.
int ConsultaLinhasPlugBoleto(Conexao& c, plugboleto::ClientePlugBoleto& cliente,
                             const plugboleto::RetornoPlugBoleto& retorno, const QString& arquivoImportado,
                             const plugboleto::OpcoesConsultaPlugBoleto& opcoes);
// Makes the headless import send and consult the returns of PlugBoleto accounts (once).
void InstalaImportacaoPlugBoleto();

} // namespace cobranca
