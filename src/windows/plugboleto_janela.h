#pragma once
// The PlugBoleto panel of the return detail window: for accounts whose returns come from the boleto
// service, the window sends the chosen file to the service and stages what a consult answers, instead of
// reading the file itself. The panel shows those staged lines, consults, deletes marked lines and keeps
// its actions in step with the return's token and situation.
#include "session/clientdataset.h"

#include <QWidget>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace cobranca {

class Conexao;
class ModeloDataset;
class TF_ArquivoRetornoDetalheJanela;

namespace plugboleto {
class ClientePlugBoleto;
struct OpcoesConsultaPlugBoleto;
struct RetornoPlugBoleto;
} // namespace plugboleto

class PainelRetornoPlugBoleto : public QWidget {
    Q_OBJECT
public:
    PainelRetornoPlugBoleto(TF_ArquivoRetornoDetalheJanela& janela, QWidget* pai);
    ~PainelRetornoPlugBoleto() override;

    ClientDataset CDS_RetornoPlugBoleto;

    QGroupBox* GRB_Titulos = nullptr;
    QPushButton* B_ConsultaRetornoPlugBoleto = nullptr;
    QLabel *LBL_SituacaoPlugBoleto = nullptr, *LBL_SituacaoPB = nullptr;
    QTableView* CXG_RetornoPlugBoleto = nullptr;
    ModeloDataset* modelo = nullptr;
    QPushButton *B_MarcarTodosPlugBoleto = nullptr, *B_DesmarcarTodosPlugBoleto = nullptr,
                *B_InverterSelecaoPlugBoleto = nullptr, *B_ExcluiTituloPlugBoleto = nullptr;
    QLabel* LBL_SituacaoProcessamento = nullptr;
    QProgressBar* PGB_RetornoPlugBoleto = nullptr;
    QPushButton* B_CancelarConsulta = nullptr;

    // The service client (the installation's settings by default) and the pause that keeps the
    // "concluded" label visible; tests replace both.
    std::function<std::unique_ptr<plugboleto::ClientePlugBoleto>()> criarCliente;
    std::function<void(int ms)> aguardar;

    // Window loading: the rows, the situation label and the actions (consulta no).
    void carregar();
    // The PlugBoleto branch of the window's import action.
    void importar();
    void B_ConsultaRetornoPlugBoletoClick();
    void B_ExcluiTituloPlugBoletoClick();
    void MarcaTodosPlugBoleto(int valor);
    void B_InverterSelecaoPlugBoletoClick();
    void AtualizaBotoesPlugBoleto(bool consulta);
    // After a processing run over these rows: the rows again, and the situation when it ended well.
    void aposProcessar(bool processado);
    // True while a consult is running; the window refuses its own actions meanwhile.
    bool consultando() const { return consultando_; }

private:
    void abrirDataset();
    qint64 retorno() const;
    bool processado() const;
    QString token() const;

    TF_ArquivoRetornoDetalheJanela& j_;
    bool consultando_ = false;
    bool cancelado_ = false;
};

// SITUACAO_PLUGBOLETO of the return becomes "Processado".
void MarcaRetornoPlugBoletoProcessado(Conexao& c, qint64 sequencialRetorno);

// Makes processing run PlugBoleto returns through their own variant (once; later calls do nothing).
void InstalaProcessamentoPlugBoleto();

// What the panel and the headless import share of a PlugBoleto return.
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
