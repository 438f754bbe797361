#pragma once
// The PlugBoleto panel of the return detail window: for accounts whose returns come from the boleto
// service, the window sends the chosen file to the service and stages what a consult answers, instead of
// reading the file itself. The panel shows those staged lines, consults, deletes marked lines and keeps
// its actions in step with the return's token and situation.
#include "processamento/plugboleto.h"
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

} // namespace cobranca
