// The return windows over the demo installation, on both engines: the day's flow of a clerk (new return,
// account, import of a hand-made Bradesco file, a corrected title key, an excluded line, selection,
// export), the actions of each state, the grid colours, the log of a second import and the attention list.
#include "session/consulta.h"
#include "session/erros.h"
#include "session/utilitarios.h"
#include "support/banco_teste.h"
#include "text/dialogs.h"
#include "text/windows1252.h"
#include "windows/arquivo_retorno.h"
#include "windows/arquivo_retorno_atencao.h"
#include "windows/arquivo_retorno_detalhe_janela.h"
#include "windows/arquivo_retorno_titulo.h"

#include "components/num_edit.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace cobranca;

namespace {

// A 400-character record built field by field.
class Linha400 {
public:
    explicit Linha400(QChar tipo) : s_(400, u' ') { s_[0] = tipo; }
    Linha400& em(int de, const QString& t) {
        s_.replace(de - 1, t.size(), t);
        return *this;
    }
    Linha400& numero(int de, int ate, qint64 v) {
        return em(de, QString::number(v).rightJustified(ate - de + 1, u'0'));
    }
    QString texto() const { return s_.left(400); }

private:
    QString s_;
};

// A Bradesco detail: the company's field carries the account key (38-47) and the title key (48-62).
QString detalheBradesco(qint64 conta, qint64 titulo, int ocorrencia, qint64 pago, int sequencia) {
    Linha400 l(u'1');
    l.em(2, "02").em(4, "12345678000199").em(21, "00000000000004567");
    l.numero(38, 47, conta).numero(48, 62, titulo);
    l.numero(108, 108, 9).numero(109, 110, ocorrencia).em(111, "150324");
    l.numero(254, 266, pago).em(296, "180324");
    l.numero(395, 400, sequencia);
    return l.texto();
}

class JanelasRetorno : public teste::BancoTeste {
protected:
    void SetUp() override {
        inst = teste::criarInstalacao(motor(), {.gerar = true});
        con = teste::conectar(inst);
        dialogos = std::make_shared<DialogsRoteiro>();
        antes = instalarDialogs(dialogos);
        ASSERT_TRUE(pasta.isValid());
    }
    void TearDown() override { instalarDialogs(antes); }

    QVariant valor(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> b = {}) {
        Consulta q(*con, sql);
        for (const auto& [n, v] : b) q.bind(n, v);
        q.exec();
        return q.next() ? q.valor(0) : QVariant();
    }
    void executar(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> b = {}) {
        Consulta q(*con, sql);
        for (const auto& [n, v] : b) q.bind(n, v);
        q.exec();
    }
    // Open titles of the Bradesco collection account, by key.
    QList<qint64> titulosAbertos(int n) {
        Consulta q(*con, "SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER"
                         " WHERE SEQUENCIAL_CONTA_CORRENTE = 1 AND DATA_BAIXA IS NULL ORDER BY 1");
        q.exec();
        QList<qint64> r;
        while (q.next() && r.size() < n) r << q.valor(0).toLongLong();
        return r;
    }
    QString arquivoBradesco(const QString& nome, const QStringList& detalhes) {
        Linha400 cab(u'0');
        cab.em(2, "2RETORNO01COBRANCA").em(77, "237BRADESCO").em(95, "150324").numero(395, 400, 1);
        Linha400 fim(u'9');
        fim.em(2, "201237").numero(395, 400, detalhes.size() + 2);
        QStringList linhas{cab.texto()};
        linhas << detalhes << fim.texto();
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(paraWindows1252(linhas.join("\r\n") + "\r\n"));
        return caminho;
    }
    qint64 contar(const QString& tabela, const QString& onde, qint64 retorno) {
        return valor("SELECT COUNT(*) FROM " + tabela + " WHERE SEQUENCIAL_RETORNO = :R" + onde,
                     {{"R", retorno}})
            .toLongLong();
    }
    void salvarImagem(QWidget& w, const QString& nome) {
        w.show();
        QCoreApplication::processEvents();
        const QString destino = QDir(QCoreApplication::applicationDirPath()).filePath(nome);
        w.grab().save(destino);
    }
    // A return row of the company with an account, made as the register inserts one.
    qint64 novoRetorno(int banco = 237, qint64 conta = 1, int excluido = 0) {
        const qint64 r = qint64(ProximoSequencial(*con, "NORVA_FIN.SQ_RETORNO"));
        executar("INSERT INTO NORVA_FIN.RETORNO (SEQUENCIAL_RETORNO, CODIGO_EMPRESA, CODIGO_BANCO, DATA, "
                 "NOME_ARQUIVO,"
                 " SEQUENCIAL_CONTA_CORRENTE, EXCLUIDO) VALUES (:R, 1, :B, " +
                     con->dialeto().agora() + ", '.', :C, :E)",
                 {{"R", r},
                  {"B", banco},
                  {"C", conta > 0 ? QVariant(conta) : Consulta::nulo(QMetaType::LongLong)},
                  {"E", excluido}});
        return r;
    }
    // The register listing today's returns of `banco`, positioned on `retorno`.
    std::unique_ptr<TF_ArquivoRetorno> registro(int banco, qint64 retorno) {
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

    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
    std::shared_ptr<DialogsRoteiro> dialogos;
    std::shared_ptr<Dialogs> antes;
    QTemporaryDir pasta;
};

TEST_P(JanelasRetorno, FluxoDoDia) {
    executar("UPDATE NORVA.CONFIG_NORVA SET ATIVA_LOG_AUDITORIA = 0");
    const QList<qint64> titulos = titulosAbertos(3);
    ASSERT_EQ(titulos.size(), 3);
    const QString arquivo = arquivoBradesco("CB150301.RET", {detalheBradesco(1, titulos[0], 6, 10000, 2),
                                                             detalheBradesco(1, titulos[1], 2, 0, 3),
                                                             detalheBradesco(1, 0, 2, 0, 4)});

    TF_ArquivoRetorno reg(*con);
    reg.FormShow();
    EXPECT_EQ(reg.empresaSelecionada(), 1);
    EXPECT_EQ(reg.codigoBanco(), 237); // the company's default bank
    EXPECT_EQ(reg.nomeBanco(), QStringLiteral("Banco Bradesco S.A."));
    qint64 retorno = 0;
    bool executou = false;
    reg.executarDetalhe = [&](TF_ArquivoRetornoDetalheJanela& d) {
        executou = true;
        retorno = reg.Main_CDS.inteiro("SEQUENCIAL_RETORNO");
        EXPECT_TRUE(d.DBEContaCorrente->isEnabled());
        EXPECT_FALSE(d.btnDetalhes->isEnabled());
        EXPECT_FALSE(d.B_ProcessarRetorno->isEnabled());

        // The account: the register row is written with its key.
        reg.Main_CDS.setCampo("NUMERO_CONTA", QStringLiteral("12345"));
        d.DBEContaCorrenteExit();
        EXPECT_EQ(
            valor("SELECT SEQUENCIAL_CONTA_CORRENTE FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R",
                  {{"R", retorno}})
                .toLongLong(),
            1);
        EXPECT_EQ(d.frame.rgLayout, 1);

        // Import: three staged lines, the log row, the company's folder.
        dialogos->arquivos << arquivo;
        d.B_ImportarArquivoClick();
        ASSERT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", "", retorno), 3);
        EXPECT_EQ(d.cdsRetorno.rowCount(), 3);
        EXPECT_EQ(valor("SELECT REGISTROS FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :R",
                        {{"R", retorno}})
                      .toInt(),
                  3);
        EXPECT_EQ(
            valor("SELECT ARQUIVO FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", retorno}})
                .toString(),
            arquivo);
        EXPECT_EQ(
            valor("SELECT DIRETORIO_RETORNO FROM NORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1").toString(),
            pasta.path());
        EXPECT_EQ(dialogos->exibidas.last().texto, QStringLiteral("Deseja processar o retorno?"));
        EXPECT_TRUE(d.B_ProcessarRetorno->isEnabled());
        EXPECT_FALSE(d.DBEContaCorrente->isEnabled());

        // The line without a title gets one through the search; the audit row is cut to 50 characters.
        ASSERT_TRUE(d.cdsRetorno.localizar("SEQUENCIAL_TITULO_RECEBER", 0) ||
                    d.cdsRetorno.localizar("LINHA", 4));
        const qint64 linha = d.cdsRetorno.inteiro("LINHA");
        d.pesquisarTitulo = [&](const QString&) { return QVariant(titulos[2]); };
        d.pesquisarTituloDaLinha();
        EXPECT_EQ(valor("SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.ARQUIVO_RETORNO"
                        " WHERE SEQUENCIAL_RETORNO = :R AND LINHA = :L",
                        {{"R", retorno}, {"L", linha}})
                      .toLongLong(),
                  titulos[2]);
        EXPECT_EQ(
            valor("SELECT COUNT(*) FROM NORVA.LOG_NORVA WHERE FORM = 'F_ArquivoRetornoDetalhe'").toInt(), 1);
        EXPECT_EQ(valor("SELECT OBSERVACAO FROM NORVA.LOG_NORVA").toString().size(), 50);

        // Exclude the first line through its check box.
        d.modeloRetorno->setData(d.modeloRetorno->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", " AND SELECIONA = 1", retorno), 1);
        dialogos->respostas << BotaoSim;
        d.btnExcluirClick();
        EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", " AND EXCLUIDO = 1 AND SELECIONA = 0", retorno), 1);

        // Select all, then invert.
        d.MarcaSelecao(1);
        EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", " AND SELECIONA = 1", retorno), 3);
        d.b_InverterSelecaoClick();
        EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", " AND SELECIONA = 0", retorno), 3);

        // Export.
        const QString planilha = pasta.filePath("linhas.xls");
        dialogos->arquivos << planilha;
        d.btnExportaExcelClick();
        EXPECT_TRUE(QFile::exists(planilha));
    };
    reg.B_NovoClick();
    ASSERT_TRUE(executou);
    EXPECT_EQ(
        valor("SELECT CODIGO_BANCO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", retorno}})
            .toInt(),
        237);
    EXPECT_EQ(
        valor("SELECT NOME_ARQUIVO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", retorno}})
            .toString(),
        QStringLiteral("."));
    // The list shows it pending, and the attention group is up.
    reg.B_LocalizaClick();
    EXPECT_TRUE(reg.Main_CDS.localizar("SEQUENCIAL_RETORNO", retorno));
    EXPECT_EQ(reg.Main_CDS.texto("SITUACAO"), QStringLiteral("Pendente"));
    EXPECT_TRUE(reg.VisualizaAtencao());
}

// Staged lines written directly, as an import leaves them.
struct LinhaTeste {
    int linha;
    qint64 titulo = 0;
    int ocorrencia = 6;
    QString situacao; // O, R or empty
    int excluido = 0;
    QString motivo;
};

class JanelasEstados : public JanelasRetorno {
protected:
    void linhas(qint64 retorno, const QList<LinhaTeste>& ls) {
        for (const LinhaTeste& l : ls)
            executar("INSERT INTO NORVA_FIN.ARQUIVO_RETORNO (ID_ARQUIVO_RETORNO, SEQUENCIAL_RETORNO, LINHA,"
                     " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CONTA_CORRENTE, CODIGO_OCORRENCIA, SITUACAO, "
                     "EXCLUIDO,"
                     " SELECIONA, MOTIVO_REJEICAO, VALOR_PAGO, CODIGO_EMPRESA)"
                     " VALUES (:ID, :R, :L, :T, 1, :O, :S, :E, 0, :M, 10.5, 1)",
                     {{"ID", qint64(ProximoSequencial(*con, "NORVA_FIN.SQ_ARQUIVO_RETORNO"))},
                      {"R", retorno},
                      {"L", l.linha},
                      {"T", l.titulo},
                      {"O", l.ocorrencia},
                      {"S", l.situacao.isEmpty() ? Consulta::nulo() : QVariant(l.situacao)},
                      {"E", l.excluido},
                      {"M", l.motivo}});
    }
    void logRetorno(qint64 retorno, int processado) {
        executar(
            "INSERT INTO NORVA_FIN.LOG_RETORNO (ID_LOG_RETORNO, SEQUENCIAL_RETORNO, DATA, ARQUIVO, REGISTROS,"
            " IMPORTADOS, REJEITADOS, EXCLUIDO, PROCESSADO) VALUES (:ID, :R, " +
                con->dialeto().agora() + ", 'CB010101.RET', 1, 1, 0, 0, :P)",
            {{"ID", qint64(ProximoSequencial(*con, "NORVA_FIN.SQ_LOG_RETORNO"))},
             {"R", retorno},
             {"P", processado}});
    }
};

TEST_P(JanelasEstados, AcoesPorEstado) {
    const qint64 titulo = titulosAbertos(1).first();
    struct Caso {
        const char* nome;
        int excluido, processado;
        bool comLinha;
        bool importar, excluir, detalhes, conta, aviso;
    };
    const Caso casos[] = {
        {"aberto sem linhas", 0, 0, false, true, false, false, false, false},
        {"aberto com linhas", 0, 0, true, true, true, true, false, false},
        {"processado", 0, 1, true, false, false, true, false, false},
        {"processado sem linhas", 0, 1, false, false, false, false, false, true},
        {"excluído", 1, 0, true, false, false, true, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 r = novoRetorno(237, 1, c.excluido);
        if (c.comLinha) linhas(r, {{2, titulo}});
        if (c.processado) logRetorno(r, 1);
        auto reg = registro(237, r);
        dialogos->exibidas.clear();
        TF_ArquivoRetornoDetalheJanela d(*reg);
        d.FormShow();
        EXPECT_EQ(d.B_ImportarArquivo->isEnabled(), c.importar);
        EXPECT_EQ(d.B_Grava->isEnabled(), c.importar);
        EXPECT_EQ(d.btnExcluir->isEnabled(), c.excluir);
        EXPECT_EQ(d.btnDetalhes->isEnabled(), c.detalhes);
        EXPECT_FALSE(d.B_ProcessarRetorno->isEnabled());
        EXPECT_EQ(d.DBEContaCorrente->isEnabled(), c.conta);
        const bool avisou =
            std::any_of(dialogos->exibidas.begin(), dialogos->exibidas.end(), [](const auto& e) {
                return e.texto ==
                       QStringLiteral("Esse Retorno não possui Histórico de Importação de Arquivo! ");
            });
        EXPECT_EQ(avisou, c.aviso);
        d.concluirFechamento();
    }
}

TEST_P(JanelasEstados, CoresDaGrade) {
    const qint64 titulo = titulosAbertos(1).first();
    executar("UPDATE NORVA_FIN.TITULO_RECEBER SET DATA_BAIXA = :D WHERE SEQUENCIAL_TITULO_RECEBER = :T",
             {{"D", QDate(2024, 3, 1)}, {"T", titulo}});
    const qint64 r = novoRetorno(341, 3);
    linhas(r, {{2, 0, 6, "O"},
               {3, 0, 16, "R", 0, QStringLiteral("TÍTULO NÃO REGISTRADO NO SISTEMA - NOSSO NÚMERO")},
               {4, titulo, 6, "R"},
               {5, titulo, 16, "R", 1}});
    auto reg = registro(341, r);
    TF_ArquivoRetornoDetalheJanela d(*reg);
    d.FormShow();
    ASSERT_EQ(d.cdsRetorno.rowCount(), 4);
    const QColor vermelho(Qt::red), preto(Qt::black), cinza(109, 109, 109);
    EXPECT_EQ(d.corLinha(0, false).texto, preto);
    EXPECT_EQ(d.corLinha(0, true).texto, QColor(Qt::white));
    EXPECT_EQ(d.corLinha(0, true).fundo, QColor(10, 36, 106));
    EXPECT_EQ(d.corLinha(1, false).texto, vermelho); // 341, occurrence 16, not yet processed
    EXPECT_EQ(d.corLinha(2, false).texto, vermelho); // settled title not processed by this return
    EXPECT_EQ(d.corLinha(2, true).texto, vermelho);
    EXPECT_EQ(d.corLinha(3, false).texto, cinza); // excluded, whatever else
    d.processou = true;
    EXPECT_EQ(d.corLinha(1, false).texto, preto);
    d.processou = false;
    d.DtvRetorno->selectRow(0);
    d.resize(1200, 560);
    salvarImagem(d, "janela_retorno_detalhe.png");
    reg->resize(1000, 480);
    salvarImagem(*reg, "janela_retorno_registro.png");
    // The occurrence correction of bank 341.
    d.cdsRetorno.irPara(1);
    EXPECT_TRUE(d.B_Corrige->isEnabled());
    d.B_CorrigeClick();
    EXPECT_EQ(valor("SELECT CODIGO_OCORRENCIA FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :R "
                    "AND LINHA = 3",
                    {{"R", r}})
                  .toInt(),
              12);
    d.cdsRetorno.irPara(0);
    EXPECT_FALSE(d.B_Corrige->isEnabled());
    TF_ArquivoRetornoDetalheTitulo t(*con, &d);
    t.chave_titulo = titulo;
    t.FormShow();
    EXPECT_FALSE(t.edtNumeroTitulo->text().isEmpty());
    salvarImagem(t, "janela_retorno_titulo.png");
    d.concluirFechamento();
}

TEST_P(JanelasEstados, SegundaImportacaoReescreveOLog) {
    const QList<qint64> titulos = titulosAbertos(2);
    const QString a1 = arquivoBradesco("CB010101.RET", {detalheBradesco(1, titulos[0], 6, 100, 2)});
    const QString a2 = arquivoBradesco(
        "CB020101.RET", {detalheBradesco(1, titulos[0], 6, 100, 2), detalheBradesco(1, titulos[1], 2, 0, 3)});
    const qint64 r = novoRetorno();
    auto reg = registro(237, r);
    TF_ArquivoRetornoDetalheJanela d(*reg);
    d.FormShow();
    dialogos->arquivos << a1;
    d.B_ImportarArquivoClick();
    const QVariant id =
        valor("SELECT ID_LOG_RETORNO FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", r}});
    // Refusing to overwrite keeps everything; accepting replaces lines and rewrites the one log row.
    dialogos->respostas << BotaoNao;
    EXPECT_THROW(d.B_ImportarArquivoClick(), Abort);
    EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", "", r), 1);
    dialogos->respostas << BotaoSim;
    dialogos->arquivos << a2;
    d.B_ImportarArquivoClick();
    EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", "", r), 2);
    EXPECT_EQ(contar("NORVA_FIN.LOG_RETORNO", "", r), 1);
    EXPECT_EQ(
        valor("SELECT ID_LOG_RETORNO FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", r}}),
        id);
    EXPECT_EQ(valor("SELECT ARQUIVO FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", r}})
                  .toString(),
              a2);
    EXPECT_EQ(valor("SELECT REGISTROS FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", r}})
                  .toInt(),
              2);
    // A bank without a reader: the message, and the staged lines stay.
    executar(
        "UPDATE NORVA_FIN.BANCO SET RETORNO_COBRANCA_ELETRONICA = 'ex_importa_retorno_cobranca_inexistente'"
        " WHERE CODIGO_BANCO = 237");
    dialogos->respostas << BotaoSim;
    dialogos->arquivos << a1;
    d.B_ImportarArquivoClick();
    EXPECT_TRUE(std::any_of(dialogos->exibidas.begin(), dialogos->exibidas.end(), [](const auto& e) {
        return e.texto == QStringLiteral("Não foi possível Importar os títulos do arquivo retorno!");
    }));
    EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", "", r), 2);
    d.concluirFechamento();
}

TEST_P(JanelasEstados, IgnorarExcluirEAtencao) {
    const qint64 titulo = titulosAbertos(1).first();
    const qint64 semLinhas = novoRetorno();
    const qint64 excluidas = novoRetorno();
    const qint64 semConta = novoRetorno(237, 0);
    linhas(excluidas, {{2, titulo, 6, "", 1}});
    logRetorno(excluidas, 0);
    logRetorno(semLinhas, 0);
    auto reg = registro(237, excluidas);

    // The attention list: pending returns with an account only.
    TF_ArquivoRetornoAtencao a(*reg);
    a.FormShow();
    QList<qint64> listados;
    for (int i = 0; i < a.Main_CDS.rowCount(); ++i) {
        a.Main_CDS.irPara(i);
        listados << a.Main_CDS.inteiro("SEQUENCIAL_RETORNO");
    }
    EXPECT_TRUE(listados.contains(semLinhas));
    EXPECT_TRUE(listados.contains(excluidas));
    EXPECT_FALSE(listados.contains(semConta));

    // All lines excluded: ignored, the log takes the count, the row stays "Excluída".
    dialogos->respostas << BotaoSim;
    reg->btnIgnoradoClick();
    EXPECT_EQ(
        valor("SELECT EXCLUIDO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", excluidas}})
            .toInt(),
        1);
    EXPECT_EQ(
        valor("SELECT EXCLUIDO FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", excluidas}})
            .toInt(),
        1);
    ASSERT_TRUE(reg->Main_CDS.localizar("SEQUENCIAL_RETORNO", excluidas));
    EXPECT_EQ(reg->Main_CDS.texto("SITUACAO"), QStringLiteral("Excluída"));
    // Ignoring it again is refused.
    dialogos->exibidas.clear();
    EXPECT_THROW(reg->ValidacaoRetornoExcluir(), Abort);
    EXPECT_EQ(dialogos->exibidas.last().texto,
              QStringLiteral("ATENÇÃO: Esse Retoro já esta Excluído/Ignorado!"));

    // Without any line: deleted, with its logs.
    ASSERT_TRUE(reg->Main_CDS.localizar("SEQUENCIAL_RETORNO", semLinhas));
    dialogos->respostas << BotaoSim;
    reg->btnIgnoradoClick();
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", semLinhas}})
            .toInt(),
        0);
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", semLinhas}})
            .toInt(),
        0);

    // A final date before the initial one refuses the listing.
    reg->cxDataFinal->setDate(reg->cxDataInicial->date().addDays(-1));
    EXPECT_THROW(reg->B_LocalizaClick(), Abort);
    EXPECT_EQ(dialogos->exibidas.last().texto,
              QStringLiteral("A Data Inicial não poderá ser maior que a Data Final! Por favor, verifique! "));
}

INSTANCIAR_MOTORES(JanelasEstados);

} // namespace

INSTANCIAR_MOTORES(JanelasRetorno);
