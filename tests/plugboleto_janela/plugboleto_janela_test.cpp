// The PlugBoleto panel of the return detail window over the demo installation and the loopback stand-in
// of the service, on both engines: sending a file, consulting it twice, the marks, deleting marked rows,
// and the actions of each state.
#include "../plugboleto/apoio_plugboleto.h"
#include "detalhe_servico.h"
#include "session/consulta.h"
#include "session/utilitarios.h"
#include "support/banco_teste.h"
#include "text/dialogs.h"
#include "windows/arquivo_retorno.h"
#include "windows/arquivo_retorno_detalhe_janela.h"
#include "windows/plugboleto_janela.h"

#include "components/num_edit.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace cobranca;

namespace {

// Every test gets a freshly generated installation and scripted dialogs, and TearDown puts back
// the dialogs that were installed before.
class PainelPlugBoleto : public teste::BancoTeste {
protected:
    void SetUp() override {
        inst = teste::criarInstalacao(motor(), {.gerar = true});
        con = teste::conectar(inst);
        dialogos = std::make_shared<DialogsRoteiro>();
        antes = instalarDialogs(dialogos);
        ASSERT_TRUE(pasta.isValid());
        // The bank of account 10's agency, used for new returns, for the list window's filter and
        // for the titles the second test renumbers.
        banco =
            valor("SELECT A.CODIGO_BANCO FROM NORVA_FIN.CONTA_CORRENTE C JOIN NORVA_FIN.AGENCIA A"
                  " ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA WHERE C.SEQUENCIAL_CONTA_CORRENTE = 10")
                .toInt();
    }
    void TearDown() override { instalarDialogs(antes); }

    QVariant valor(const QString& sql, teste::Parametros b = {}) { return teste::valor(*con, sql, b); }
    // Inserts a bare return for company 1 and account 10, dated now through the engine's dialect,
    // with '.' as its file name and no token yet.
    qint64 novoRetorno() {
        const qint64 r = qint64(ProximoSequencial(*con, "NORVA_FIN.SQ_RETORNO"));
        Consulta q(*con,
                   "INSERT INTO NORVA_FIN.RETORNO (SEQUENCIAL_RETORNO, CODIGO_EMPRESA, CODIGO_BANCO, DATA,"
                   " NOME_ARQUIVO, SEQUENCIAL_CONTA_CORRENTE, EXCLUIDO) VALUES (:R, 1, :B, " +
                       con->dialeto().agora() + ", '.', 10, 0)");
        q.bind("R", r).bind("B", banco).exec();
        return r;
    }
    // The list window's date range runs from yesterday to tomorrow so that a return dated now is
    // found; a failed lookup is reported but the test goes on.
    std::unique_ptr<TF_ArquivoRetorno> registro(qint64 retorno) {
        auto r = std::make_unique<TF_ArquivoRetorno>(*con);
        r->FormShow();
        r->nedtCodBanco->setValue(banco);
        r->nedtCodBancoExit();
        r->cxDataInicial->setDate(QDate::currentDate().addDays(-1));
        r->cxDataFinal->setDate(QDate::currentDate().addDays(1));
        r->B_LocalizaClick();
        EXPECT_TRUE(r->Main_CDS.localizar("SEQUENCIAL_RETORNO", retorno));
        return r;
    }
    QString arquivo(const QStringList& detalhes) {
        return arquivoServico(pasta.filePath("PLUG.RET"), detalhes);
    }
    int linhasDoRetorno(qint64 r) {
        return valor("SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :R",
                     {{"R", r}})
            .toInt();
    }
    void preparar(TF_ArquivoRetornoDetalheJanela& d) {
        d.painelPlugBoleto->criarCliente = [this] { return servico.cliente(); };
        d.painelPlugBoleto->aguardar = [this](int ms) { esperas << ms; };
    }
    // Compares whole texts against every dialog shown since the last clear of exibidas.
    bool exibida(const QString& texto) const {
        return std::any_of(dialogos->exibidas.begin(), dialogos->exibidas.end(),
                           [&](const auto& e) { return e.texto == texto; });
    }

    teste::ServicoDeTeste servico;
    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
    std::shared_ptr<DialogsRoteiro> dialogos;
    std::shared_ptr<Dialogs> antes;
    QTemporaryDir pasta;
    int banco = 0;
    QList<int> esperas;
};

TEST_P(PainelPlugBoleto, ImportaConsultaMarcaEExclui) {
    const qint64 r = novoRetorno();
    auto reg = registro(r);
    TF_ArquivoRetornoDetalheJanela d(*reg);
    preparar(d);
    d.FormShow();
    PainelRetornoPlugBoleto& p = *d.painelPlugBoleto;
    // A return of this account opens on the PlugBoleto panel, not the ordinary one.
    ASSERT_EQ(d.paineis->currentWidget(), d.PNL_RetornoPlugBoleto);
    EXPECT_EQ(p.LBL_SituacaoPB->text(), QStringLiteral("Em Processamento"));
    EXPECT_FALSE(p.B_ConsultaRetornoPlugBoleto->isEnabled());
    EXPECT_FALSE(p.B_ExcluiTituloPlugBoleto->isEnabled());
    EXPECT_FALSE(d.B_ProcessarRetorno->isEnabled());

    // Without a token the consult warns and changes nothing.
    p.B_ConsultaRetornoPlugBoleto->setEnabled(true);
    p.B_ConsultaRetornoPlugBoleto->click();
    EXPECT_TRUE(exibida(QStringLiteral("Arquivo de Retorno não foi Importado, Verifique!")));

    // A cancelled file dialog sends nothing.
    const int pedidos = int(servico.servico->pedidos.size());
    // No path is queued in dialogos->arquivos yet, so the scripted file dialog yields nothing.
    d.B_ImportarArquivoClick();
    EXPECT_EQ(servico.servico->pedidos.size(), pedidos);

    // The send: the token stored, the consult enabled.
    const QString caminho = arquivo(
        {detalheServico("7001", 2, 0), detalheServico("7002", 6, 12345), detalheServico("7003", 2, 0)});
    // The queued path is taken by the next file dialog the import opens.
    dialogos->arquivos << caminho;
    d.B_ImportarArquivoClick();
    const QString token =
        valor("SELECT TOKEN_RETORNO_PLUGBOLETO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R",
              {{"R", r}})
            .toString();
    EXPECT_EQ(token, servico.servico->ultimoProtocolo());
    QFile enviado(caminho);
    ASSERT_TRUE(enviado.open(QIODevice::ReadOnly));
    EXPECT_EQ(servico.servico->arquivo(token), enviado.readAll()); // the file as it is, CR LF and all
    EXPECT_TRUE(exibida(QStringLiteral("Arquivo de Retorno Importado com sucesso.")));
    EXPECT_TRUE(p.B_ConsultaRetornoPlugBoleto->isEnabled());

    // The first consult asks nothing; the second asks and ends with the same rows.
    dialogos->exibidas.clear();
    p.B_ConsultaRetornoPlugBoleto->click();
    EXPECT_FALSE(exibida(QStringLiteral("Deseja realmente sobrepor os registros já carregados?\n\n"
                                        "OBS: TODOS OS REGISTROS DESSE RETORNO SERÃO APAGADOS!")));
    EXPECT_TRUE(exibida(QStringLiteral("Processo de Consulta de títulos no Plug Boleto concluído!")));
    // The whole consult asked for a single 4000 ms wait.
    EXPECT_EQ(esperas, QList<int>{4000});
    // The processing label stays hidden after a consult that succeeds, unlike after one that
    // fails.
    EXPECT_FALSE(p.LBL_SituacaoProcessamento->isVisibleTo(&p));
    ASSERT_EQ(p.CDS_RetornoPlugBoleto.rowCount(), 3);
    EXPECT_EQ(linhasDoRetorno(r), 3);
    // Read from the current row; the nosso números 7001 to 7003 belong to no title of the
    // installation.
    EXPECT_EQ(p.CDS_RetornoPlugBoleto.texto("DESC_CONCILIADO"), QStringLiteral("Não"));
    EXPECT_TRUE(p.B_ConsultaRetornoPlugBoleto->isEnabled());
    EXPECT_TRUE(p.B_ExcluiTituloPlugBoleto->isEnabled());
    EXPECT_TRUE(d.B_ProcessarRetorno->isEnabled());
    EXPECT_EQ(valor("SELECT REGISTROS FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", r}})
                  .toInt(),
              3);

    // Declining the overwrite question leaves the staged lines as they were.
    dialogos->respostas << BotaoNao;
    p.B_ConsultaRetornoPlugBoleto->click();
    EXPECT_EQ(linhasDoRetorno(r), 3);
    // Accepting it stages the lines again; the service answers as before, so there are still
    // three.
    dialogos->respostas << BotaoSim;
    p.B_ConsultaRetornoPlugBoleto->click();
    EXPECT_EQ(linhasDoRetorno(r), 3);
    EXPECT_EQ(p.CDS_RetornoPlugBoleto.rowCount(), 3);

    // Marks: all, none, invert; then delete the marked rows only.
    auto marcas = [&] {
        QList<int> m;
        for (int i = 0; i < p.CDS_RetornoPlugBoleto.rowCount(); ++i)
            m << p.CDS_RetornoPlugBoleto.value(i, p.CDS_RetornoPlugBoleto.indiceCampo("SELECIONA_EXCLUI"))
                     .toInt();
        return m;
    };
    p.B_MarcarTodosPlugBoleto->click();
    EXPECT_EQ(marcas(), (QList<int>{1, 1, 1}));
    // Marking all leaves the cursor on the first row.
    EXPECT_EQ(p.CDS_RetornoPlugBoleto.linhaAtual(), 0);
    p.B_DesmarcarTodosPlugBoleto->click();
    EXPECT_EQ(marcas(), (QList<int>{0, 0, 0}));
    // Marks only row 1 before inverting, so the inversion leaves rows 0 and 2 marked and row 1 the
    // one that should remain.
    p.CDS_RetornoPlugBoleto.irPara(1);
    p.CDS_RetornoPlugBoleto.edit();
    p.CDS_RetornoPlugBoleto.setCampo("SELECIONA_EXCLUI", 1);
    p.CDS_RetornoPlugBoleto.post();
    p.B_InverterSelecaoPlugBoleto->click();
    EXPECT_EQ(marcas(), (QList<int>{1, 0, 1}));
    const QString restante =
        p.CDS_RetornoPlugBoleto.value(1, p.CDS_RetornoPlugBoleto.indiceCampo("NOSSO_NUMERO")).toString();

    // "Não" to the delete question keeps both the rows and their marks.
    dialogos->respostas << BotaoNao;
    p.B_ExcluiTituloPlugBoleto->click();
    EXPECT_EQ(linhasDoRetorno(r), 3);
    EXPECT_EQ(marcas(), (QList<int>{1, 0, 1}));
    dialogos->respostas << BotaoSim;
    p.B_ExcluiTituloPlugBoleto->click();
    // Both marked rows leave the database, and the one row left is unmarked.
    EXPECT_EQ(linhasDoRetorno(r), 1);
    ASSERT_EQ(p.CDS_RetornoPlugBoleto.rowCount(), 1);
    EXPECT_EQ(marcas(), QList<int>{0});
    EXPECT_EQ(p.CDS_RetornoPlugBoleto.texto("NOSSO_NUMERO"), restante);
    // Deleting rows keeps the token.
    EXPECT_FALSE(valor("SELECT TOKEN_RETORNO_PLUGBOLETO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R",
                       {{"R", r}})
                     .isNull());
    // Each test ends by closing the window through concluirFechamento.
    d.concluirFechamento();
}

TEST_P(PainelPlugBoleto, ImportaConsultaEProcessa) {
    // Three open titles of the account carry the nosso números of the file.
    QList<qint64> titulos;
    {
        // The first three open titles of account 10, in key order, so that they line up with 8001
        // to 8003 below.
        Consulta q(*con, "SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER"
                         " WHERE SEQUENCIAL_CONTA_CORRENTE = 10 AND DATA_BAIXA IS NULL ORDER BY 1");
        q.exec();
        while (q.next() && titulos.size() < 3) titulos << q.valor(0).toLongLong();
    }
    ASSERT_EQ(titulos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Gives each title the nosso número and bank a detail line carries, so the consult can
        // resolve the line to its title.
        Consulta q(*con, "UPDATE NORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :N, CODIGO_BANCO = :B"
                         " WHERE SEQUENCIAL_TITULO_RECEBER = :T");
        q.bind("N", QString::number(8001 + i)).bind("B", banco).bind("T", titulos[i]).exec();
    }
    const qint64 r = novoRetorno();
    auto reg = registro(r);
    TF_ArquivoRetornoDetalheJanela d(*reg);
    preparar(d);
    d.FormShow();
    PainelRetornoPlugBoleto& p = *d.painelPlugBoleto;
    dialogos->arquivos << arquivo(
        {detalheServico("8001", 2, 0), detalheServico("8002", 6, 10000), detalheServico("8003", 2, 0)});
    d.B_ImportarArquivoClick();
    p.B_ConsultaRetornoPlugBoleto->click();
    ASSERT_EQ(p.CDS_RetornoPlugBoleto.rowCount(), 3);
    // Each staged row resolved to the title with its nosso número, in file order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            p.CDS_RetornoPlugBoleto.value(i, p.CDS_RetornoPlugBoleto.indiceCampo("SEQUENCIAL_TITULO_RECEBER"))
                .toLongLong(),
            titulos[i]);
    ASSERT_TRUE(d.B_ProcessarRetorno->isEnabled());

    dialogos->exibidas.clear();
    // "Sim" confirms the processing question.
    dialogos->respostas << BotaoSim;
    d.B_ProcessarRetornoClick();
    // Gathers every message shown so that a failed status check prints them.
    QString mensagens;
    for (const auto& e : dialogos->exibidas) mensagens += e.texto + " | ";
    EXPECT_EQ(
        valor("SELECT SITUACAO_PLUGBOLETO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", r}})
            .toString(),
        QStringLiteral("Processado"))
        << mensagens.toStdString();
    EXPECT_EQ(p.LBL_SituacaoPB->text(), QStringLiteral("Processado"));
    // Only the settlement line records a receipt (a part of the title's value here).
    auto recebimentos = [&](qint64 t) {
        return valor("SELECT COUNT(*) FROM NORVA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = :T",
                     {{"T", t}})
            .toInt();
    };
    // The 8002 line (occurrence 6, 10000 cents) is the only settlement; the occurrence-2 lines
    // book nothing.
    EXPECT_EQ(recebimentos(titulos[0]), 0);
    EXPECT_EQ(recebimentos(titulos[1]), 1);
    EXPECT_EQ(recebimentos(titulos[2]), 0);
    // Once processed, the return offers no import, consult, delete or processing.
    EXPECT_FALSE(d.B_ProcessarRetorno->isEnabled());
    EXPECT_FALSE(p.B_ConsultaRetornoPlugBoleto->isEnabled());
    EXPECT_FALSE(p.B_ExcluiTituloPlugBoleto->isEnabled());
    EXPECT_FALSE(d.B_ImportarArquivo->isEnabled());
    d.concluirFechamento();
}

TEST_P(PainelPlugBoleto, ConsultaQueFalhaDeixaORotuloEConsultarDesabilitado) {
    const qint64 r = novoRetorno();
    auto reg = registro(r);
    TF_ArquivoRetornoDetalheJanela d(*reg);
    preparar(d);
    d.FormShow();
    PainelRetornoPlugBoleto& p = *d.painelPlugBoleto;
    dialogos->arquivos << arquivo({detalheServico("7001", 2, 0)});
    d.B_ImportarArquivoClick();
    ASSERT_TRUE(p.B_ConsultaRetornoPlugBoleto->isEnabled());
    // Makes the consult route answer HTTP 500 with an empty JSON body.
    plugboleto::ServicoSimulado::Roteiro falha;
    falha.falha = plugboleto::ServicoSimulado::Falha::Status;
    falha.status = 500;
    falha.corpo = "{}";
    servico.servico->programar(plugboleto::ServicoSimulado::Rota::Consulta, falha);
    dialogos->exibidas.clear();
    p.B_ConsultaRetornoPlugBoleto->click();
    ASSERT_FALSE(dialogos->exibidas.isEmpty());
    // The last dialog shown is an error.
    EXPECT_EQ(dialogos->exibidas.last().tipo, erro);
    EXPECT_TRUE(p.LBL_SituacaoProcessamento->isVisibleTo(&p));
    EXPECT_FALSE(p.B_ConsultaRetornoPlugBoleto->isEnabled());
    EXPECT_FALSE(p.B_CancelarConsulta->isVisibleTo(&p));
    EXPECT_FALSE(p.consultando());
    // The failure comes before any wait is requested, and no line is staged.
    EXPECT_TRUE(esperas.isEmpty());
    EXPECT_EQ(linhasDoRetorno(r), 0);
    d.concluirFechamento();
}

TEST_P(PainelPlugBoleto, RetornoProcessadoFechaAsAcoes) {
    const qint64 r = novoRetorno();
    // Marked processed before the windows open, so the panel starts in that state.
    MarcaRetornoPlugBoletoProcessado(*con, r);
    auto reg = registro(r);
    TF_ArquivoRetornoDetalheJanela d(*reg);
    preparar(d);
    d.FormShow();
    PainelRetornoPlugBoleto& p = *d.painelPlugBoleto;
    EXPECT_EQ(p.LBL_SituacaoPB->text(), QStringLiteral("Processado"));
    EXPECT_FALSE(d.B_ImportarArquivo->isEnabled());
    EXPECT_FALSE(d.B_ProcessarRetorno->isEnabled());
    EXPECT_FALSE(p.B_ConsultaRetornoPlugBoleto->isEnabled());
    EXPECT_FALSE(p.B_ExcluiTituloPlugBoleto->isEnabled());
    d.concluirFechamento();
}

INSTANCIAR_MOTORES(PainelPlugBoleto);

} // namespace
