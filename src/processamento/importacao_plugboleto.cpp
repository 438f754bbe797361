// Sending a return file to the boleto service and staging what its consult answers, shared by the
// PlugBoleto panel and the headless import of the command line.
#include "plugboleto/cliente_plugboleto.h"
#include "plugboleto/retorno_plugboleto.h"
#include "processamento/importacao.h"
#include "processamento/log_retorno.h"
#include "processamento/plugboleto.h"
#include "processamento/trava_retorno.h"
#include "retorno/arquivo_texto.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "text/windows1252.h"

namespace cobranca {

namespace {

// The progress of the consult as the import reports it: titles done of the titles answered.
class ProgressoConsulta {
public:
    explicit ProgressoConsulta(ProgressoImportacao* destino) : destino_(destino) {}
    void operator()(int feitos, int total) const {
        if (!destino_) return;
        if (destino_->maximo() != total) destino_->definirMaximo(total);
        destino_->definirPosicao(feitos);
    }

private:
    ProgressoImportacao* destino_;
};

// The headless import of a PlugBoleto account: the same send and consult as the panel (or the consult
// alone, for a file the service took before), with the client of the installation's settings, then what
// the consult staged.
void importarPeloServico(Conexao& c, const retorno::RetornoImportado& r, const retorno::PedidoImportacao& p,
                         retorno::ResumoImportacao& resumo) {
    const plugboleto::RetornoPlugBoleto ret{int(r.sequencial), int(r.empresa), int(r.banco), int(r.conta)};
    QString texto;
    if (!p.somenteConsulta) {
        texto = TextoArquivoPlugBoleto(p.arquivo);
        resumo.linhasArquivo = int(texto.count(QLatin1String("\r\n")));
    } else if (plugboleto::BuscaTokenRetornoPlugBoleto(c, ret.sequencialRetorno).isEmpty()) {
        // As the window's consult: a return never sent has nothing to consult, and keeps its rows.
        throw Erro(QStringLiteral("Arquivo de Retorno não foi Importado, Verifique!"));
    }
    const auto cliente = plugboleto::CriaClientePlugBoleto();
    if (!p.somenteConsulta) ImportaArquivoPlugBoleto(c, *cliente, ret, texto);
    resumo.protocolo = plugboleto::BuscaTokenRetornoPlugBoleto(c, ret.sequencialRetorno);
    plugboleto::OpcoesConsultaPlugBoleto opcoes;
    opcoes.progresso = ProgressoConsulta(p.progresso);
    ConsultaLinhasPlugBoleto(c, *cliente, ret, p.arquivo, opcoes);

    Consulta q(c, "SELECT COUNT(*) AS LINHAS,"
                  " SUM(CASE WHEN CONCILIADO = 'N' THEN 1 ELSE 0 END) AS NAO_CONCILIADAS,"
                  " SUM(CASE WHEN SEQUENCIAL_TITULO_RECEBER > 0 THEN 1 ELSE 0 END) AS COM_TITULO"
                  " FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO");
    q.bind("RETORNO", ret.sequencialRetorno).exec();
    if (!q.next()) return;
    resumo.estatistica.linhasGravadas = q.valor("LINHAS").toInt();
    resumo.naoConciliadas = q.valor("NAO_CONCILIADAS").toInt();
    resumo.conciliadas = resumo.estatistica.linhasGravadas - resumo.naoConciliadas;
    resumo.estatistica.titulosEncontrados = q.valor("COM_TITULO").toInt();
}

} // namespace

QString TextoArquivoPlugBoleto(const QString& caminho) {
    QStringList linhas = deWindows1252(retorno::lerArquivoRetorno(caminho)).split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    QString texto;
    for (QString& l : linhas) {
        if (l.endsWith(u'\r')) l.chop(1);
        texto += l + QStringLiteral("\r\n");
    }
    return texto;
}

void ImportaArquivoPlugBoleto(Conexao& c, plugboleto::ClientePlugBoleto& cliente,
                              const plugboleto::RetornoPlugBoleto& retorno, const QString& texto) {
    plugboleto::EnviaArquivoRetornoPlugBoleto(c, cliente, retorno, texto);
    // Only once the service has the new file do the lines of the old one go: a send that fails keeps them.
    retorno::ExcluiLinhasRetorno(c, retorno.sequencialRetorno);
}

int ConsultaLinhasPlugBoleto(Conexao& c, plugboleto::ClientePlugBoleto& cliente,
                             const plugboleto::RetornoPlugBoleto& retorno, const QString& arquivoImportado,
                             const plugboleto::OpcoesConsultaPlugBoleto& opcoes) {
    // The rows of an earlier consult give way to this one's in one transaction: a consult that fails, is
    // cancelled or answers nothing leaves them as they were, and the return stays taken meanwhile.
    const qint64 sequencial = retorno.sequencialRetorno;
    const retorno::CarimboLinhas visto = retorno::carimboLinhas(c, sequencial);
    c.iniciarTransacao();
    try {
        retorno::travarRetorno(c, sequencial, retorno::EsperaRetorno::Recusar, &visto);
        retorno::ExcluiLinhasRetorno(c, sequencial);
        plugboleto::ConsultaRetornoPlugBoleto(c, cliente, retorno, opcoes);
        const int linhas = int(retorno::carimboLinhas(c, sequencial).linhas);
        if (linhas == 0) {
            c.rollback();
            return 0;
        }
        LogRetorno(c, sequencial).registrarImportacao(arquivoImportado, linhas);
        c.commit();
        return linhas;
    } catch (...) {
        if (c.emTransacao()) c.rollback();
        throw;
    }
}

void InstalaImportacaoPlugBoleto() {
    static const bool instalado = (retorno::instalarImportacaoServicoBoleto(importarPeloServico), true);
    (void)instalado;
}

namespace {
// Installed when the library is loaded, so the command line's import knows PlugBoleto accounts.
const bool kInstalado = (InstalaImportacaoPlugBoleto(), true);
} // namespace

} // namespace cobranca
