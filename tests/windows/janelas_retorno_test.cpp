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
#include "windows/plugboleto_janela.h"

#include "componente/componente_falso.h"
#include "components/local_brasileiro.h"
#include "components/modelo_resultado.h"
#include "components/num_edit.h"
#include "components/pesquisa_global7.h"
#include "components/pesquisa_global_nv.h"
#include "components/reconcilia.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace cobranca;

namespace {

// A 400-character record built field by field.
class Linha400 {
public:
    // The record starts as 400 spaces with the given type character in position 1. Every field the
    // helpers never touch stays blank.
    explicit Linha400(QChar tipo) : s_(400, u' ') { s_[0] = tipo; }
    // Positions are 1-based, as in the layout: em(4, "12345678000199") writes from index 3.
    // replace() swaps exactly t.size() characters, so fields overwrite in place without shifting
    // the rest. A write that runs past position 400 makes the string longer, and texto() cuts it
    // back.
    Linha400& em(int de, const QString& t) {
        s_.replace(de - 1, t.size(), t);
        return *this;
    }
    // Zero-pads the value to the field's width, ate - de + 1. For example, numero(395, 400, 2)
    // writes "000002". rightJustified does not truncate, so a value wider than its field runs on
    // into the following positions.
    Linha400& numero(int de, int ate, qint64 v) {
        return em(de, QString::number(v).rightJustified(ate - de + 1, u'0'));
    }
    // left(400) keeps the record at exactly 400 characters even when a field was written past the
    // end.
    QString texto() const { return s_.left(400); }

private:
    QString s_;
};

// A Bradesco detail: the company's field carries the account key (38-47) and the title key (48-62).
QString detalheBradesco(qint64 conta, qint64 titulo, int ocorrencia, qint64 pago, int sequencia) {
    Linha400 l(u'1');
    // Fixed content shared by every detail. Only the keys, the occurrence, the paid value and the
    // sequence vary between calls.
    l.em(2, "02").em(4, "12345678000199").em(21, "00000000000004567");
    // The account key fills 10 digits and the title key 15. For example, conta 1 gives
    // "0000000001" at 38-47.
    l.numero(38, 47, conta).numero(48, 62, titulo);
    l.numero(108, 108, 9).numero(109, 110, ocorrencia).em(111, "150324");
    // The paid value is zero-padded to 13 digits at 254-266. For example, pago 10000 becomes
    // "0000000010000".
    l.numero(254, 266, pago).em(296, "180324");
    // The sequence goes at 395-400. Callers number details from 2, because arquivoBradesco gives
    // the header 1 and the trailer the count plus 2.
    l.numero(395, 400, sequencia);
    return l.texto();
}

// Base fixture for the return windows, parameterised by engine through motor(). SetUp builds an
// installation and a connection, then swaps in scripted dialogs and a scripted reconcile answer.
// TearDown puts back the previous dialogs and reconcile answer. Tests queue file names in
// dialogos->arquivos and button answers in dialogos->respostas before the action that asks. They
// read what was shown from dialogos->exibidas.
class JanelasRetorno : public teste::BancoTeste {
protected:
    void SetUp() override {
        instalarLocalBrasileiro();
        // The installation is created in every SetUp, for the engine of the current parameter.
        inst = teste::criarInstalacao(motor(), {.gerar = true});
        con = teste::conectar(inst);
        dialogos = std::make_shared<DialogsRoteiro>();
        // instalarDialogs returns the dialogs it replaces. They are kept in antes so TearDown can
        // restore them.
        antes = instalarDialogs(dialogos);
        // A refused write never opens the real reconcile dialog here: the test's answer is taken.
        perguntaAntes = definirPerguntaReconciliacao([this](ErroReconciliacao& e, QWidget*) {
            reconciliacoes << e.mensagem;
            return respostaReconciliacao;
        });
        // The temporary folder holds the generated return files and exports. Without it no test
        // can build its input.
        ASSERT_TRUE(pasta.isValid());
    }
    // Restores the two global hooks that SetUp replaced, so later fixtures see the previous
    // dialogs and reconcile answer.
    void TearDown() override {
        definirPerguntaReconciliacao(perguntaAntes);
        instalarDialogs(antes);
    }

    QVariant valor(const QString& sql, teste::Parametros b = {}) { return teste::valor(*con, sql, b); }
    void executar(const QString& sql, teste::Parametros b = {}) { teste::executar(*con, sql, b); }
    // Open titles of the Bradesco collection account, by key.
    QList<qint64> titulosAbertos(int n) {
        // Only titles of account 1 whose DATA_BAIXA is null, in key order. The same arguments
        // therefore give the same titles within one installation.
        Consulta q(*con, "SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER"
                         " WHERE SEQUENCIAL_CONTA_CORRENTE = 1 AND DATA_BAIXA IS NULL ORDER BY 1");
        q.exec();
        QList<qint64> r;
        while (q.next() && r.size() < n) r << q.valor(0).toLongLong();
        return r;
    }
    // Writes header, details and trailer joined by CRLF, with a final CRLF, encoded as
    // Windows-1252. The header has sequence 1. The trailer gets detalhes.size() + 2: with three
    // details numbered 2 to 4, the trailer is 5.
    QString arquivoBradesco(const QString& nome, const QStringList& detalhes) {
        Linha400 cab(u'0');
        cab.em(2, "2RETORNO01COBRANCA").em(77, "237BRADESCO").em(95, "150324").numero(395, 400, 1);
        Linha400 fim(u'9');
        fim.em(2, "201237").numero(395, 400, detalhes.size() + 2);
        QStringList linhas{cab.texto()};
        linhas << detalhes << fim.texto();
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        // EXPECT rather than ASSERT, because the helper returns a value; a failed open is reported
        // and the path is still returned.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(paraWindows1252(linhas.join("\r\n") + "\r\n"));
        return caminho;
    }
    // onde is appended as raw SQL and must begin with " AND". An empty onde counts every row of
    // the return.
    qint64 contar(const QString& tabela, const QString& onde, qint64 retorno) {
        return valor("SELECT COUNT(*) FROM " + tabela + " WHERE SEQUENCIAL_RETORNO = :R" + onde,
                     {{"R", retorno}})
            .toLongLong();
    }
    void salvarImagem(QWidget& w, const QString& nome) {
        w.show();
        EXPECT_TRUE(teste::salvarCaptura(w, nome)) << nome.toStdString();
    }
    // A return row of the company with an account, made as the register inserts one.
    qint64 novoRetorno(int banco = 237, qint64 conta = 1, int excluido = 0) {
        // The key comes from the return sequence, as the register takes it.
        const qint64 r = qint64(ProximoSequencial(*con, "NORVA_FIN.SQ_RETORNO"));
        // DATA is the engine's current time through the dialect, so the row falls inside
        // registro()'s window from yesterday to tomorrow. NOME_ARQUIVO is '.'.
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
        // FormShow runs first; the bank's exit handler then runs after the code is set, so the
        // bank is resolved before Localiza.
        r->FormShow();
        r->nedtCodBanco->setValue(banco);
        r->nedtCodBancoExit();
        // Yesterday to tomorrow covers rows dated now by novoRetorno.
        r->cxDataInicial->setDate(QDate::currentDate().addDays(-1));
        r->cxDataFinal->setDate(QDate::currentDate().addDays(1));
        r->B_LocalizaClick();
        // EXPECT, because an ASSERT cannot leave a function that returns a value. The register is
        // returned even when the row is missing.
        EXPECT_TRUE(r->Main_CDS.localizar("SEQUENCIAL_RETORNO", retorno));
        return r;
    }

    // Statements the test installation does not run by itself (triggers).
    void ddl(const QString& sql) {
        // A plain QSqlQuery on the connection's database. ASSERT fails the test when the statement
        // is refused.
        QSqlQuery q(con->db());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    // Updates of staged lines that set `condicao` are refused by the database, as a constraint would.
    void recusarAtualizacao(const QString& condicao) {
        if (motor() == Motor::SQLite) {
            ddl("CREATE TRIGGER NORVA_FIN.TG_TESTE_RECUSA BEFORE UPDATE ON ARQUIVO_RETORNO WHEN " + condicao +
                " BEGIN SELECT RAISE(ABORT, 'linha recusada'); END");
        } else {
            ddl("CREATE FUNCTION norva_fin.tg_teste_recusa() RETURNS TRIGGER LANGUAGE plpgsql AS"
                " $$ BEGIN IF " +
                condicao + " THEN RAISE EXCEPTION 'linha recusada'; END IF; RETURN NEW; END; $$");
            ddl("CREATE TRIGGER tg_teste_recusa BEFORE UPDATE ON norva_fin.arquivo_retorno"
                " FOR EACH ROW EXECUTE FUNCTION norva_fin.tg_teste_recusa()");
        }
    }
    // The rights the host routines give the connection's user (null: no value).
    void direitos(QVariant inserir, QVariant excluir) {
        // The user name comes from the host routine, called through the dialect, so the rights row
        // matches the user the windows check.
        const QString usuario =
            valor("SELECT " + con->dialeto().rotina("NORVA.PKG_NORVA.GET_USUARIO") + "() AS U").toString();
        // Deleting first keeps one rights row per user across the loop in
        // RegistroSobreABaseDeListas.
        executar("DELETE FROM NORVA.DIREITO_USUARIO WHERE USUARIO = :U", {{"U", usuario}});
        // An invalid QVariant becomes a typed Int null. NO_UPDATE is always written as 0.
        auto n = [](const QVariant& v) { return v.isValid() ? v : Consulta::nulo(QMetaType::Int); };
        executar("INSERT INTO NORVA.DIREITO_USUARIO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE)"
                 " VALUES (:U, :I, 0, :D)",
                 {{"U", usuario}, {"I", n(inserir)}, {"D", n(excluir)}});
    }
    // Matches the exact text against every dialog recorded since the last clear, not only the last
    // one.
    bool exibida(const QString& texto) const {
        return std::any_of(dialogos->exibidas.begin(), dialogos->exibidas.end(),
                           [&](const auto& e) { return e.texto == texto; });
    }

    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
    std::shared_ptr<DialogsRoteiro> dialogos;
    std::shared_ptr<Dialogs> antes;
    PerguntaReconciliacao perguntaAntes;
    // Messages of each refused write that reached the reconcile hook, in order.
    QStringList reconciliacoes;
    // raCancel by default, so a refused tick in the check box is dropped unless a test asks
    // otherwise.
    TReconcileAction respostaReconciliacao = TReconcileAction::raCancel;
    QTemporaryDir pasta;
};

// One pass through a clerk's day inside the detail window opened by "Novo". The hook checks each
// step against the database, and the register is checked after the window returns.
TEST_P(JanelasRetorno, FluxoDoDia) {
    // The flow runs with ATIVA_LOG_AUDITORIA at 0. One LOG_NORVA row for the detail form is still
    // expected from the title search.
    executar("UPDATE NORVA.CONFIG_NORVA SET ATIVA_LOG_AUDITORIA = 0");
    const QList<qint64> titulos = titulosAbertos(3);
    ASSERT_EQ(titulos.size(), 3);
    // Three details: a title with occurrence 6 and 10000 paid, a title with occurrence 2 and
    // nothing paid, and a title key 0. The sequences run 2 to 4.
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
    // B_NovoClick hands the detail window to this hook. executou proves the hook ran. retorno is
    // read from the register's current row, which exists only once "Novo" has begun.
    reg.executarDetalhe = [&](TF_ArquivoRetornoDetalheJanela& d) {
        executou = true;
        retorno = reg.Main_CDS.inteiro("SEQUENCIAL_RETORNO");
        // Before import, only the account is editable; details and processing wait for lines.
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
        // One staged line per detail, with the header and trailer not counted. The log's REGISTROS
        // holds the same 3.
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
        // The import records the chosen file's folder as the company's return folder.
        EXPECT_EQ(
            valor("SELECT DIRETORIO_RETORNO FROM NORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1").toString(),
            pasta.path());
        // Right after import the window asks whether to process, and the account is locked from
        // then on.
        EXPECT_EQ(dialogos->exibidas.last().texto, QStringLiteral("Deseja processar o retorno?"));
        EXPECT_TRUE(d.B_ProcessarRetorno->isEnabled());
        EXPECT_FALSE(d.DBEContaCorrente->isEnabled());

        // The line without a title gets one through the search; the audit row is cut to 50 characters.
        ASSERT_TRUE(d.cdsRetorno.localizar("SEQUENCIAL_TITULO_RECEBER", 0) ||
                    d.cdsRetorno.localizar("LINHA", 4));
        const qint64 linha = d.cdsRetorno.inteiro("LINHA");
        // Replaces the search dialog with a fixed answer, so the test picks titulos[2] without a
        // modal window.
        d.pesquisarTitulo = [&](const QString&) { return QVariant(titulos[2]); };
        d.pesquisarTituloDaLinha();
        EXPECT_EQ(valor("SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.ARQUIVO_RETORNO"
                        " WHERE SEQUENCIAL_RETORNO = :R AND LINHA = :L",
                        {{"R", retorno}, {"L", linha}})
                      .toLongLong(),
                  titulos[2]);
        EXPECT_EQ(
            valor("SELECT COUNT(*) FROM NORVA.LOG_NORVA WHERE FORM = 'F_ArquivoRetornoDetalhe'").toInt(), 1);
        // The query has no WHERE and relies on the single LOG_NORVA row asserted above. That row's
        // OBSERVACAO is exactly 50 characters long.
        EXPECT_EQ(valor("SELECT OBSERVACAO FROM NORVA.LOG_NORVA").toString().size(), 50);

        // Exclude the first line through its check box.
        d.modeloRetorno->setData(d.modeloRetorno->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", " AND SELECIONA = 1", retorno), 1);
        // Answers the exclusion question. The excluded line also loses its selection, so EXCLUIDO
        // = 1 comes with SELECIONA = 0.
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
    // After the hook returns, the new row keeps the company's default bank and the '.' file name
    // from its insert.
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

// Adds helpers that write staged lines and log rows directly, and that drive search dialogs, on
// top of the base fixture.
class JanelasEstados : public JanelasRetorno {
protected:
    void linhas(qint64 retorno, const QList<LinhaTeste>& ls) {
        // Every line gets account 1, company 1, SELECIONA 0 and VALOR_PAGO 10.5, with its ID from
        // the sequence.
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
    // Runs `abrir`, which must open a search dialog; `conferir` looks at it, then its first row is taken.
    void pesquisar(const char* nome, const std::function<void()>& abrir,
                   const std::function<void(PesquisaBase&)>& conferir = {}) {
        SCOPED_TRACE(nome);
        bool aberta = false;
        QTimer::singleShot(0, [&] {
            auto* p = qobject_cast<PesquisaBase*>(QApplication::activeModalWidget());
            ASSERT_TRUE(p);
            aberta = true;
            EXPECT_GT(p->grid->model()->rowCount(), 0);
            EXPECT_EQ(p->ComboBox2->currentText(), QStringLiteral("Contendo"));
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Pesquisa "));
            if (conferir) conferir(*p);
            p->grid->setCurrentIndex(p->grid->model()->index(0, 0));
            p->aceitar();
        });
        const int erros = int(std::count_if(dialogos->exibidas.begin(), dialogos->exibidas.end(),
                                            [](const auto& e) { return e.tipo == erro; }));
        abrir();
        EXPECT_TRUE(aberta);
        EXPECT_EQ(std::count_if(dialogos->exibidas.begin(), dialogos->exibidas.end(),
                                [](const auto& e) { return e.tipo == erro; }),
                  erros);
    }
    // A log row with one record imported and none rejected. processado says whether the run
    // happened.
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

// Each case builds its own return and opens the detail window on it. The expected enabled actions
// come from the excluded flag, the processed log and the presence of lines. Since every return has
// account 1, the account field is never editable here. For example, "processado sem linhas"
// enables nothing and is the only case that shows the missing-history warning.
TEST_P(JanelasEstados, AcoesPorEstado) {
    const qint64 titulo = titulosAbertos(1).first();
    struct Caso {
        const char* nome;
        int excluido, processado;
        bool comLinha;
        bool importar, excluir, detalhes, conta, aviso;
        bool processar; // a pending return with lines is offered for processing whenever it is opened
    };
    const Caso casos[] = {
        {"aberto sem linhas", 0, 0, false, true, false, false, false, false, false},
        {"aberto com linhas", 0, 0, true, true, true, true, false, false, true},
        {"processado", 0, 1, true, false, false, true, false, false, false},
        {"processado sem linhas", 0, 1, false, false, false, false, false, true, false},
        {"excluído", 1, 0, true, false, false, true, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 r = novoRetorno(237, 1, c.excluido);
        if (c.comLinha) linhas(r, {{2, titulo}});
        if (c.processado) logRetorno(r, 1);
        auto reg = registro(237, r);
        // Cleared after the register is built, so only messages from the detail's FormShow are
        // counted.
        dialogos->exibidas.clear();
        TF_ArquivoRetornoDetalheJanela d(*reg);
        d.FormShow();
        EXPECT_EQ(d.B_ImportarArquivo->isEnabled(), c.importar);
        EXPECT_EQ(d.B_Grava->isEnabled(), c.importar);
        EXPECT_EQ(d.btnExcluir->isEnabled(), c.excluir);
        EXPECT_EQ(d.btnDetalhes->isEnabled(), c.detalhes);
        EXPECT_EQ(d.B_ProcessarRetorno->isEnabled(), c.processar);
        EXPECT_EQ(d.Grava1->isEnabled(), c.importar);
        EXPECT_EQ(d.edtData->isReadOnly(), !c.importar);
        EXPECT_EQ(d.DBEContaCorrente->isEnabled(), c.conta);
        const bool avisou =
            std::any_of(dialogos->exibidas.begin(), dialogos->exibidas.end(), [](const auto& e) {
                return e.texto ==
                       QStringLiteral("Esse Retorno não possui Histórico de Importação de Arquivo! ");
            });
        EXPECT_EQ(avisou, c.aviso);
        // Ends the detail before the next case; the register is destroyed at the end of each
        // iteration.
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
    // corLinha(row, selected) returns the text and background colours. For row 0, black unselected
    // and white on (10, 36, 106) selected.
    const QColor vermelho(Qt::red), preto(Qt::black), cinza(109, 109, 109);
    EXPECT_EQ(d.corLinha(0, false).texto, preto);
    EXPECT_EQ(d.corLinha(0, true).texto, QColor(Qt::white));
    EXPECT_EQ(d.corLinha(0, true).fundo, QColor(10, 36, 106));
    EXPECT_EQ(d.corLinha(1, false).texto, vermelho); // 341, occurrence 16, not yet processed
    EXPECT_EQ(d.corLinha(2, false).texto, vermelho); // settled title not processed by this return
    EXPECT_EQ(d.corLinha(2, true).texto, vermelho);
    EXPECT_EQ(d.corLinha(3, false).texto, cinza); // excluded, whatever else
    // Only processou changes here, and row 1 turns from red to black. It is reset before the
    // screenshots.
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
    // The key must be set before FormShow, which loads the title's number from it.
    t.chave_titulo = titulo;
    t.FormShow();
    EXPECT_FALSE(t.edtNumeroTitulo->text().isEmpty());
    salvarImagem(t, "janela_retorno_titulo.png");
    d.concluirFechamento();
}

// A second import on the same return replaces its lines and rewrites its single log row in place.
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
    // The log row's ID, kept to show the second import reuses it.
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
    // Still one log row, with the same ID, now naming a2 with 2 records.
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

// An account read by the outside collection component goes through it, not through the bank's reader;
// without the component installed the import stops with its message and the staged lines stay.
TEST_P(JanelasEstados, ImportacaoPeloComponenteDeCobranca) {
    const QList<qint64> titulos = titulosAbertos(2);
    executar("UPDATE NORVA_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
    const QString arquivo = arquivoBradesco("CB030101.RET", {detalheBradesco(1, titulos[0], 6, 100, 2)});
    const qint64 r = novoRetorno();
    auto reg = registro(237, r);
    TF_ArquivoRetornoDetalheJanela d(*reg);
    d.FormShow();

    auto historico = std::make_shared<teste_componente::Historico>();
    std::vector<teste_componente::OcorrenciaFalsa> ocorrencias(2);
    for (int i = 0; i < 2; ++i) {
        // The control string mirrors the account and title keys of the detail layout. For example,
        // title 7 gives "0000000001" + "000000000000007", 25 characters for positions 38 to 62.
        ocorrencias[i].controle =
            QStringLiteral("0000000001") + QString::number(titulos[i]).rightJustified(15, u'0');
        ocorrencias[i].conta = QStringLiteral("12345");
        ocorrencias[i].nossoNumero = QStringLiteral("0");
        // Paid values 10.5 and 21.0. VALOR_PAGO > 20 below therefore picks the second occurrence's
        // title.
        ocorrencias[i].pago = 10.5 * (i + 1);
    }
    {
        // The fake component is registered only for this block. After the brace nothing is
        // registered, which the second import relies on.
        teste_componente::ComponenteRegistrado registrado([&] {
            return std::make_unique<teste_componente::ComponenteFalso>(historico, ocorrencias, QString());
        });
        dialogos->arquivos << arquivo;
        d.B_ImportarArquivoClick();
    }
    // The component receives the file name without its folder.
    EXPECT_EQ(historico->arquivo, QStringLiteral("CB030101.RET"));
    EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", "", r), 2);
    EXPECT_EQ(valor("SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.ARQUIVO_RETORNO"
                    " WHERE SEQUENCIAL_RETORNO = :R AND VALOR_PAGO > 20",
                    {{"R", r}})
                  .toLongLong(),
              titulos[1]);
    EXPECT_EQ(contar("NORVA_FIN.LOG_RETORNO", "", r), 1);
    EXPECT_TRUE(d.B_ProcessarRetorno->isEnabled());

    // Nothing registered: the error, and the two lines of the first import stay.
    dialogos->respostas << BotaoSim;
    dialogos->arquivos << arquivo;
    // With nothing registered the import throws Erro. The lines stay and the window is no longer
    // busy.
    EXPECT_THROW(d.B_ImportarArquivoClick(), Erro);
    EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", "", r), 2);
    EXPECT_FALSE(d.ocupado());
    d.concluirFechamento();
}

// Three returns of bank 237: semLinhas has a log and no lines, excluidas has only an excluded
// line, and semConta has no account.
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
    EXPECT_EQ(a.rodape->text(), QStringLiteral("Registros: %1").arg(listados.size()));
    // Only exit on its tool bar.
    for (QWidget* b : std::initializer_list<QWidget*>{a.B_Novo, a.B_Altera, a.btnIgnorado, a.B_Exclui,
                                                      a.B_Localiza, a.B_Print})
        EXPECT_FALSE(b->isVisibleTo(&a)) << b->objectName().toStdString();
    EXPECT_TRUE(a.B_Sair->isVisibleTo(&a));
    salvarImagem(a, "janela_retorno_atencao.png");
    a.hide();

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
    // The validation run directly refuses a return already ignored, throwing Abort after its
    // message.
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

// The tool bar, menus and rights come from the list base: the register's visible delete is btnIgnorado,
// it follows the delete right, and the base's own delete stays hidden.
TEST_P(JanelasEstados, RegistroSobreABaseDeListas) {
    const qint64 r = novoRetorno();
    struct Caso {
        const char* nome;
        QVariant inserir, excluir;
        bool novo, ignorar;
    };
    const Caso casos[] = {
        {"sem valores", {}, {}, true, true},
        {"exclusão proibida", 0, 1, true, false},
        {"inclusão proibida, 2 não proíbe", 1, 2, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        direitos(c.inserir, c.excluir);
        auto reg = registro(237, r);
        EXPECT_EQ(reg->B_Novo->isEnabled(), c.novo);
        EXPECT_EQ(reg->Novo1->isEnabled(), c.novo);
        EXPECT_TRUE(reg->B_Altera->isEnabled());
        EXPECT_TRUE(reg->B_Print->isEnabled());
        EXPECT_EQ(reg->btnIgnorado->isEnabled(), c.ignorar);
        EXPECT_TRUE(reg->btnIgnorado->isVisibleTo(reg.get()));
        EXPECT_EQ(reg->btnIgnorado->text(), QStringLiteral("&Exclui"));
        EXPECT_FALSE(reg->B_Exclui->isVisibleTo(reg.get()));
        // One action per key: Ctrl+Del is the grid menu's "&Exclui", which ignores first.
        EXPECT_EQ(reg->Exclui2->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
        EXPECT_TRUE(reg->Exclui1->shortcut().isEmpty());
        EXPECT_EQ(reg->Localizar1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        // The grid and the list's cursor move together.
        ASSERT_EQ(reg->DtvRetorno->model(), reg->Main_DTS);
        EXPECT_EQ(reg->DtvRetorno->currentIndex().row(), reg->Main_CDS.linhaAtual());
    }
    // An empty list leaves nothing to edit, print or ignore.
    auto reg = registro(237, r);
    // Searching bank 1 here leaves the list empty, and every action that needs a row is disabled.
    reg->nedtCodBanco->setValue(1);
    reg->B_LocalizaClick();
    EXPECT_TRUE(reg->Main_CDS.vazio());
    EXPECT_FALSE(reg->B_Altera->isEnabled());
    EXPECT_FALSE(reg->B_Print->isEnabled());
    EXPECT_FALSE(reg->btnIgnorado->isEnabled());
    EXPECT_FALSE(reg->Imprime1->isEnabled());
}

// Closing the detail window with a changed return asks; the answer decides, and nothing is dropped
// silently.
TEST_P(JanelasEstados, FecharComAlteracoes) {
    struct Caso {
        const char* nome;
        int resposta;
        bool fecha, grava;
    };
    const Caso casos[] = {
        {"grava", BotaoSim, true, true},
        {"descarta", BotaoNao, true, false},
        {"continua", BotaoCancelar, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qint64 r = novoRetorno();
        auto reg = registro(237, r);
        const QDateTime antes =
            valor("SELECT DATA FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", r}})
                .toDateTime();
        TF_ArquivoRetornoDetalheJanela d(*reg);
        d.FormShow();
        d.show();
        const QDateTime nova = d.edtData->dateTime().addDays(-3);
        d.edtData->setDateTime(nova);
        dialogos->exibidas.clear();
        dialogos->respostas << c.resposta;
        d.close();
        EXPECT_TRUE(exibida(QStringLiteral("Deseja gravar os dados alterados ?")));
        EXPECT_EQ(d.isVisible(), !c.fecha);
        const QDateTime gravada =
            valor("SELECT DATA FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", r}})
                .toDateTime();
        EXPECT_EQ(gravada.date(), (c.grava ? nova : antes).date());
        if (c.fecha) {
            // The register's own closing steps ask nothing more.
            dialogos->exibidas.clear();
            d.concluirFechamento();
            EXPECT_FALSE(exibida(QStringLiteral("Deseja gravar os dados alterados ?")));
            EXPECT_EQ(reg->Main_CDS.estado(), ClientDataset::Estado::Navegacao);
        } else {
            // Still open with the change; closing again and saving writes it.
            EXPECT_EQ(d.edtData->dateTime(), nova);
            dialogos->respostas << BotaoSim;
            d.close();
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(valor("SELECT DATA FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", r}})
                          .toDateTime()
                          .date(),
                      nova.date());
            d.concluirFechamento();
        }
    }
}

// A write the database refuses in the middle of a correction leaves every line as the database has it:
// no line half excluded, no tick shown that was not stored.
TEST_P(JanelasEstados, RecusaDoBancoNaoDeixaLinhaPelaMetade) {
    const qint64 titulo = titulosAbertos(1).first();
    const qint64 r = novoRetorno();
    linhas(r, {{2, titulo}, {3, titulo}, {4, titulo}});
    executar("UPDATE NORVA_FIN.ARQUIVO_RETORNO SET SELECIONA = 1 WHERE SEQUENCIAL_RETORNO = :R AND LINHA < 4",
             {{"R", r}});
    recusarAtualizacao("(NEW.LINHA = 3 AND NEW.EXCLUIDO = 1) OR (NEW.LINHA = 4 AND NEW.SELECIONA = 1)");
    auto reg = registro(237, r);
    TF_ArquivoRetornoDetalheJanela d(*reg);
    d.FormShow();
    ASSERT_TRUE(d.btnExcluir->isEnabled());
    dialogos->respostas << BotaoSim;
    d.btnExcluir->click();
    EXPECT_TRUE(std::any_of(dialogos->exibidas.begin(), dialogos->exibidas.end(), [](const auto& e) {
        return e.tipo == erro && e.texto.contains(QStringLiteral("linha recusada"));
    }));
    EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", " AND EXCLUIDO = 1", r), 0);
    EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", " AND SELECIONA = 1", r), 2);
    ASSERT_EQ(d.cdsRetorno.rowCount(), 3);
    EXPECT_EQ(d.cdsRetorno.estado(), ClientDataset::Estado::Navegacao);
    // The window's rows hold what the database holds: EXCLUIDO 0 everywhere and SELECIONA 1 only
    // for lines below 4.
    for (int i = 0; i < 3; ++i) {
        d.cdsRetorno.irPara(i);
        EXPECT_EQ(d.cdsRetorno.inteiro("EXCLUIDO"), 0);
        EXPECT_EQ(d.cdsRetorno.inteiro("SELECIONA"), d.cdsRetorno.inteiro("LINHA") < 4 ? 1 : 0);
    }

    // The check box: the refusal goes to the reconcile dialog, and a cancelled tick is not shown.
    ASSERT_TRUE(d.cdsRetorno.localizar("LINHA", 4));
    const int linha4 = d.cdsRetorno.linhaAtual();
    EXPECT_FALSE(
        d.modeloRetorno->setData(d.modeloRetorno->index(linha4, 0), Qt::Checked, Qt::CheckStateRole));
    ASSERT_EQ(reconciliacoes.size(), 1);
    EXPECT_TRUE(reconciliacoes.first().contains(QStringLiteral("linha recusada")));
    EXPECT_EQ(d.modeloRetorno->index(linha4, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(d.cdsRetorno.estado(), ClientDataset::Estado::Navegacao);
    EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", " AND SELECIONA = 1", r), 2);
    d.concluirFechamento();
}

// The detail base: "&Novo" runs the show handler again, which saves the return and loads a new one;
// "&Grava" (Ctrl+S) saves and closes; Enter moves to the next control.
TEST_P(JanelasEstados, DetalheSobreABaseDeDetalhe) {
    const qint64 r = novoRetorno();
    auto reg = registro(237, r);
    TF_ArquivoRetornoDetalheJanela d(*reg);
    d.FormShow();
    d.show();
    QApplication::setActiveWindow(&d);
    d.edtData->setFocus();
    QTest::keyClick(d.edtData, Qt::Key_Return);
    EXPECT_FALSE(d.edtData->hasFocus());
    EXPECT_TRUE(d.isVisible());

    const QDateTime nova = d.edtData->dateTime().addDays(-1);
    d.edtData->setDateTime(nova);
    ASSERT_TRUE(d.B_Novo->isEnabled());
    d.B_Novo->click();
    EXPECT_EQ(valor("SELECT DATA FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", r}})
                  .toDateTime()
                  .date(),
              nova.date());
    ASSERT_EQ(reg->Main_CDS.estado(), ClientDataset::Estado::Insercao);
    const qint64 novo = reg->Main_CDS.inteiro("SEQUENCIAL_RETORNO");
    EXPECT_NE(novo, r);
    // The frame's record follows the register's new row.
    EXPECT_EQ(qint64(d.frame.registro.SEQUENCIAL_RETORNO), novo);
    EXPECT_TRUE(d.DBEContaCorrente->isEnabled());
    EXPECT_TRUE(d.isVisible());

    EXPECT_EQ(d.Grava1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    d.Grava1->trigger();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(valor("SELECT NOME_ARQUIVO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", novo}})
                  .toString(),
              QStringLiteral("."));
    d.concluirFechamento();
    EXPECT_EQ(reg->Main_CDS.estado(), ClientDataset::Estado::Navegacao);
}

// A clerk types and acts at once, by keyboard, without leaving the field: the account typed is the one
// imported into, a date typed over the whole field is the one saved.
TEST_P(JanelasEstados, DigitarEAgirSemSairDoCampo) {
    const QList<qint64> titulos = titulosAbertos(1);
    const QString arquivo = arquivoBradesco("CB100101.RET", {detalheBradesco(1, titulos[0], 2, 0, 2)});
    const qint64 r = novoRetorno(237, 0);
    auto reg = registro(237, r);
    TF_ArquivoRetornoDetalheJanela d(*reg);
    d.FormShow();
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(d.DBEContaCorrente->isEnabled());
    d.DBEContaCorrente->setFocus();
    QTest::keyClicks(d.DBEContaCorrente, "12345");
    dialogos->arquivos << arquivo;
    d.B_ImportarArquivo->click();
    EXPECT_FALSE(exibida(QStringLiteral("Cota Corrente não informada! Por favor, verifique! ")));
    EXPECT_EQ(contar("NORVA_FIN.ARQUIVO_RETORNO", "", r), 1);

    d.edtData->setFocus();
    d.edtData->selectAll();
    // Typed over the whole field, "10012027" becomes 10 January 2027. Ctrl+S saves it while the
    // field still has the focus.
    QTest::keyClicks(d.edtData, "10012027");
    QTest::keyClick(d.edtData, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(valor("SELECT DATA FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", r}})
                  .toDateTime()
                  .date(),
              QDate(2027, 1, 10));
    d.concluirFechamento();

    // The register's period, typed over each whole field, then "Localiza" by its shortcut.
    reg->show();
    QApplication::setActiveWindow(reg.get());
    reg->cxDataInicial->setFocus();
    reg->cxDataInicial->selectAll();
    // The period 1 to 31 January 2027 holds the date just saved, so Ctrl+L finds the return. Both
    // the typed separators and digits alone are accepted.
    QTest::keyClicks(reg->cxDataInicial, "01/01/2027");
    reg->cxDataFinal->setFocus();
    reg->cxDataFinal->selectAll();
    QTest::keyClicks(reg->cxDataFinal, "31012027");
    QTest::keyClick(reg->cxDataFinal, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(reg->cxDataInicial->date(), QDate(2027, 1, 1));
    EXPECT_EQ(reg->cxDataFinal->date(), QDate(2027, 1, 31));
    EXPECT_TRUE(reg->Main_CDS.localizar("SEQUENCIAL_RETORNO", r));

    // A bank code that is no bank is said at once, and the code keeps the focus.
    dialogos->exibidas.clear();
    reg->nedtCodBanco->setFocus();
    reg->nedtCodBanco->selectAll();
    // 998 is typed, and moving the focus away runs the check. processEvents lets the message and
    // the focus change happen before the checks.
    QTest::keyClicks(reg->nedtCodBanco, "998");
    reg->cxDataInicial->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(exibida(QStringLiteral("Banco Não Encontrado ou sem Rotina de Retorno cadastrada")));
    EXPECT_TRUE(reg->nedtCodBanco->hasFocus());
}

// Every search of the return windows opens on the database and returns what was chosen.
TEST_P(JanelasEstados, TodasAsPesquisasAbrem) {
    // Switched on for this test and off at its end.
    detalhe::criarPesquisaGlobal7(true);
    const qint64 titulo = titulosAbertos(1).first();
    const qint64 r = novoRetorno();
    linhas(r, {{2, titulo}});
    // NUMERO_TITULO cleared on the line before the title search is opened.
    executar("UPDATE NORVA_FIN.ARQUIVO_RETORNO SET NUMERO_TITULO = NULL WHERE SEQUENCIAL_RETORNO = :R",
             {{"R", r}});
    // 2987.91 must show as "2.987,91" in the title search.
    executar("UPDATE NORVA_FIN.TITULO_RECEBER SET VALOR = 2987.91 WHERE SEQUENCIAL_TITULO_RECEBER = :T",
             {{"T", titulo}});
    auto reg = registro(237, r);
    reg->show();
    pesquisar(
        "bancos do registro", [&] { reg->nvPesquisa1->click(); },
        [&](PesquisaBase& p) {
            // "cobrança" style: a part of the name finds the bank.
            p.Word_Search->setText(QStringLiteral("bradesco"));
            ASSERT_EQ(p.grid->model()->rowCount(), 1);
            const QString nome = p.grid->model()->index(0, 0).data().toString();
            EXPECT_GE(p.grid->columnWidth(0), p.grid->fontMetrics().horizontalAdvance(nome));
            salvarImagem(p, "pesquisa_banco.png");
        });
    EXPECT_EQ(reg->codigoBanco(), 237);

    TF_ArquivoRetornoDetalheJanela d(*reg);
    d.FormShow();
    d.show();
    pesquisar(
        "títulos da linha", [&] { d.pesquisarTituloDaLinha(); },
        [&](PesquisaBase& p) {
            salvarImagem(p, "pesquisa_titulo.png");
            // Money the Brazilian way.
            const int valor = p.modelo().coluna(QStringLiteral("Valor"));
            ASSERT_GE(valor, 0);
            QStringList valores;
            for (int i = 0; i < p.grid->model()->rowCount(); ++i)
                if (p.grid->model()->index(i, 0).data().toString() == QString::number(titulo))
                    valores << p.grid->model()->index(i, valor).data().toString();
            EXPECT_EQ(valores, QStringList{QStringLiteral("2.987,91")});
        });
    pesquisar("contas da linha", [&] { d.pesquisarContaDaLinha(); });
    executar("UPDATE NORVA_FIN.RETORNO SET SEQUENCIAL_CONTA_CORRENTE = NULL WHERE SEQUENCIAL_RETORNO = :R",
             {{"R", r}});
    d.concluirFechamento();
    detalhe::criarPesquisaGlobal7(false);
}

// The actions follow the return's state each time it changes: a failed run gives the import back, a
// processed return is no longer saved or dated, and the register shows the run's totals at once.
TEST_P(JanelasEstados, AcoesSeguemOEstadoDoRetorno) {
    const QList<qint64> titulos = titulosAbertos(1);
    const QString arquivo = arquivoBradesco("CB110101.RET", {detalheBradesco(1, titulos[0], 2, 0, 2)});
    const qint64 r = novoRetorno();
    auto reg = registro(237, r);
    bool conferiu = false;
    // B_Altera->click hands the detail window to this hook. conferiu proves the hook ran to the
    // end.
    reg->executarDetalhe = [&](TF_ArquivoRetornoDetalheJanela& d) {
        dialogos->arquivos << arquivo;
        d.B_ImportarArquivoClick();
        ASSERT_TRUE(d.B_ProcessarRetorno->isEnabled());
        // A run the database refuses: the import comes back.
        recusarAtualizacao("1 = 1");
        dialogos->respostas << BotaoSim << BotaoSim << BotaoSim;
        d.B_ProcessarRetorno->click();
        EXPECT_TRUE(d.B_ImportarArquivo->isEnabled());
        EXPECT_TRUE(d.B_ProcessarRetorno->isEnabled());
        EXPECT_TRUE(d.B_Grava->isEnabled());
        // The drop uses the names created by recusarAtualizacao, which differ by engine.
        if (motor() == Motor::SQLite) {
            ddl("DROP TRIGGER NORVA_FIN.TG_TESTE_RECUSA");
        } else {
            ddl("DROP TRIGGER tg_teste_recusa ON norva_fin.arquivo_retorno");
        }
        dialogos->respostas << BotaoSim << BotaoSim << BotaoSim;
        // With the trigger gone the same run succeeds. A processed return can no longer be
        // imported, processed, saved or re-dated.
        d.B_ProcessarRetorno->click();
        ASSERT_EQ(reg->Main_CDS.texto("SITUACAO"), QStringLiteral("Processada"));
        EXPECT_FALSE(d.B_ImportarArquivo->isEnabled());
        EXPECT_FALSE(d.B_ProcessarRetorno->isEnabled());
        EXPECT_FALSE(d.B_Grava->isEnabled());
        EXPECT_FALSE(d.Grava1->isEnabled());
        EXPECT_TRUE(d.edtData->isReadOnly());
        conferiu = true;
    };
    reg->B_Altera->click();
    ASSERT_TRUE(conferiu);
    // Back in the register, without "Localiza": the row as the run left it.
    EXPECT_EQ(reg->Main_CDS.inteiro("SEQUENCIAL_RETORNO"), r);
    EXPECT_EQ(reg->Main_CDS.texto("SITUACAO"), QStringLiteral("Processada"));
    EXPECT_EQ(reg->Main_CDS.inteiro("REGISTROS_IMPORTADOS"), 1);
    EXPECT_EQ(reg->Main_CDS.texto("NOME_ARQUIVO"),
              valor("SELECT NOME_ARQUIVO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", r}})
                  .toString());
}

// The lines grid shows occurrences with their two digits; the register's counts are not cut.
TEST_P(JanelasEstados, ColunasMostramOValorInteiro) {
    const qint64 titulo = titulosAbertos(1).first();
    const qint64 r = novoRetorno();
    linhas(r, {{2, titulo, 6}});
    auto reg = registro(237, r);
    reg->resize(1000, 480);
    reg->show();
    // The count column is at least the header "Total" plus 8 pixels wide.
    const int total = reg->Main_DTS->colunaDe("TOTAL_REGISTROS");
    EXPECT_GE(reg->DtvRetorno->columnWidth(total),
              reg->DtvRetorno->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Total")) +
                  8);
    TF_ArquivoRetornoDetalheJanela d(*reg);
    d.FormShow();
    // Occurrence 6 is shown with two digits as "06".
    EXPECT_EQ(d.modeloRetorno->textoExibido(0, "CODIGO_OCORRENCIA"), QStringLiteral("06"));
    // The lines panel is in front: processing drives its bar; the PlugBoleto panel's bar is its own.
    EXPECT_EQ(d.barraProcessamento(), d.ProgressaoImportacao);
    d.paineis->setCurrentWidget(d.PNL_RetornoPlugBoleto);
    EXPECT_EQ(d.barraProcessamento(), d.painelPlugBoleto->PGB_RetornoPlugBoleto);
    d.concluirFechamento();
}

// Runs each TEST_P of JanelasEstados once for each engine the macro supplies.
INSTANCIAR_MOTORES(JanelasEstados);

} // namespace

// The same instantiation for the base fixture's own test, FluxoDoDia.
INSTANCIAR_MOTORES(JanelasRetorno);
