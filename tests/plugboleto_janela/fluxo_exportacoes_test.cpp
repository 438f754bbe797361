// A return of the boleto-service account from the command line's side: the import export sends the file
// to the stand-in service on loopback and stages what the consult answers, the processing export settles
// it through the PlugBoleto variant, on both engines, with the library loaded as the host loads it.
#include "../plugboleto/apoio_plugboleto.h"
#include "cobranca/exports.h"
#include "cobranca/retorno.h"
#include "detalhe_servico.h"
#include "library/biblioteca.h"
#include "plugboleto/configuracao_plugboleto.h"
#include "processamento/processamento_export.h"
#include "session/configuracao.h"
#include "session/consulta.h"
#include "support/banco_teste.h"
#include "text/dialogs.h"
#include "windows/plugboleto_janela.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cobranca;
using plugboleto::ConfiguracaoPlugBoleto;

namespace {

constexpr int kContaPlugBoleto = 10;

class FluxoPelasExportacoes : public teste::BancoTeste {
protected:
    void SetUp() override {
        inst = teste::criarInstalacao(motor(), {.gerar = true});
        con = teste::conectar(inst);
        ASSERT_TRUE(pasta.isValid());
        // The library reads the service's address and credentials from the installation's settings.
        Configuracao cfg = Configuracao::carregar(teste::arquivoConfiguracao());
        cfg.definir(QLatin1String(ConfiguracaoPlugBoleto::ChaveUrl), servico.cfg.url);
        cfg.definir(QLatin1String(ConfiguracaoPlugBoleto::ChaveCnpjSh), servico.cfg.cnpjSh);
        cfg.definir(QLatin1String(ConfiguracaoPlugBoleto::ChaveTokenSh), servico.cfg.tokenSh);
        cfg.definir(QLatin1String(ConfiguracaoPlugBoleto::ChaveCnpjCedente), servico.cfg.cnpjCedente);
        cfg.salvar(teste::arquivoConfiguracao());
        servico.servico->conciliarTodos = true;
    }
    void TearDown() override {
        if (dialogos) LibExit();
        Biblioteca::reiniciarParaTestes();
        if (anterior) instalarDialogs(anterior);
    }

    // The answers are scripted before the library is loaded, so it keeps them instead of message boxes.
    void carregarBiblioteca(QList<int> respostas) {
        dialogos = std::make_shared<DialogsRoteiro>();
        dialogos->respostas = respostas;
        anterior = instalarDialogs(dialogos);
        Biblioteca::reiniciarParaTestes();
        Biblioteca::carregar();
        DBSyncXE(nullptr, nullptr, inst.textoConexao(1).toLatin1().constData());
    }

    QVariant valor(const QString& sql, teste::Parametros b = {}) { return teste::valor(*con, sql, b); }

    // Open titles of the service's account with a bank number: key, number and open value.
    struct Titulo {
        qint64 chave;
        QString numero;
        qint64 abertoCentavos;
    };
    QList<Titulo> titulosAbertos(int quantos) {
        QList<Titulo> r;
        Consulta q(*con, "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO_BANCO, " +
                             con->dialeto().rotina("NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO") +
                             "(T.SEQUENCIAL_TITULO_RECEBER) AS ABERTO FROM NORVA_FIN.TITULO_RECEBER T"
                             " WHERE T.SEQUENCIAL_CONTA_CORRENTE = :C AND T.DATA_BAIXA IS NULL"
                             " AND T.NUMERO_TITULO_BANCO <> '.' ORDER BY 1");
        q.bind("C", kContaPlugBoleto).exec();
        while (q.next() && r.size() < quantos)
            r << Titulo{q.valor(0).toLongLong(), q.valor(1).toString(),
                        qint64(std::llround(q.valor(2).toDouble() * 100))};
        return r;
    }

    QString arquivo(const QStringList& detalhes) {
        return arquivoServico(pasta.filePath("PB150310.RET"), detalhes);
    }

    int importar(const QString& caminho, double retorno, CobrancaResumoImportacao& r, bool substituir = false,
                 bool somenteConsulta = false) {
        const QByteArray c = caminho.toUtf8();
        CobrancaPedidoImportacao p{};
        p.sequencialRetorno = retorno;
        p.contaCorrente = retorno > 0 ? 0 : kContaPlugBoleto;
        p.arquivo = somenteConsulta ? nullptr : c.constData();
        p.substituir = substituir ? 1 : 0;
        p.somenteConsulta = somenteConsulta ? 1 : 0;
        r = {};
        return cobranca_importar_retorno(&p, &r);
    }

    teste::ServicoDeTeste servico;
    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
    QTemporaryDir pasta;
    std::shared_ptr<DialogsRoteiro> dialogos;
    std::shared_ptr<Dialogs> anterior;
};

TEST_P(FluxoPelasExportacoes, ImportaConsultaEProcessaSemJanela) {
    const QList<Titulo> t = titulosAbertos(3);
    ASSERT_EQ(t.size(), 3);
    // Two settlements the service conciliates; a rejected entry it does not, of a title of the
    // installation all the same.
    const QString caminho =
        arquivo({detalheServico(t[0].numero, 6, t[0].abertoCentavos),
                 detalheServico(t[1].numero, 6, t[1].abertoCentavos), detalheServico(t[2].numero, 3, 0)});
    // Import: no question (nothing staged yet). Processing: "Sim".
    carregarBiblioteca({BotaoSim});

    CobrancaResumoImportacao r{};
    ASSERT_EQ(importar(caminho, 0, r), 0);
    EXPECT_EQ(r.servicoBoleto, 1);
    EXPECT_EQ(QString::fromUtf8(r.protocolo), servico.servico->ultimoProtocolo());
    EXPECT_EQ(r.linhasArquivo, 5);
    EXPECT_EQ(r.linhasGravadas, 3);
    EXPECT_EQ(r.conciliadas, 2);
    EXPECT_EQ(r.naoConciliadas, 1);
    EXPECT_EQ(r.titulosEncontrados, 3);
    const qint64 retorno = qint64(r.sequencialRetorno);
    EXPECT_EQ(valor("SELECT TOKEN_RETORNO_PLUGBOLETO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R",
                    {{"R", retorno}})
                  .toString(),
              servico.servico->ultimoProtocolo());
    // The service got the file as it is on disk; the import's log entry counts the staged lines.
    QFile enviado(caminho);
    ASSERT_TRUE(enviado.open(QIODevice::ReadOnly));
    EXPECT_EQ(servico.servico->arquivo(servico.servico->ultimoProtocolo()), enviado.readAll());
    EXPECT_EQ(
        valor("SELECT REGISTROS FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :R", {{"R", retorno}})
            .toInt(),
        3);
    for (const Titulo& titulo : t)
        EXPECT_EQ(valor("SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :R"
                        " AND SEQUENCIAL_TITULO_RECEBER = :T",
                        {{"R", retorno}, {"T", titulo.chave}})
                      .toInt(),
                  1);

    CobrancaTotaisProcessamento p{};
    cobranca_processar_retorno(double(retorno), nullptr, &p);
    EXPECT_EQ(p.desfecho, COBRANCA_PROCESSADO);
    EXPECT_EQ(p.linhas, 3);
    EXPECT_EQ(p.processadas, 3);
    EXPECT_EQ(p.rejeitadas, 0);
    EXPECT_EQ(p.movimentos, 2);
    EXPECT_EQ(p.recebimentos, 2);
    EXPECT_EQ(p.instrucoes, 3);
    EXPECT_EQ(valor("SELECT SITUACAO_PLUGBOLETO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R",
                    {{"R", retorno}})
                  .toString(),
              QStringLiteral("Processado"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            valor("SELECT DATA_BAIXA FROM NORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T",
                  {{"T", t[i].chave}})
                .isNull(),
            i == 2)
            << i;

    // A processed return takes no other file.
    EXPECT_THROW(importar(caminho, double(retorno), r), Erro);
}

TEST_P(FluxoPelasExportacoes, RecusasEFalhasDoServicoNaoMexemNoRetorno) {
    const QList<Titulo> t = titulosAbertos(1);
    ASSERT_EQ(t.size(), 1);
    const QString caminho = arquivo({detalheServico(t[0].numero, 6, t[0].abertoCentavos)});
    // First import: no question. Second: "Não" to replacing the staged lines.
    carregarBiblioteca({BotaoNao});
    CobrancaResumoImportacao r{};
    ASSERT_EQ(importar(caminho, 0, r), 0);
    const double retorno = r.sequencialRetorno;
    const QString protocolo = QString::fromUtf8(r.protocolo);
    const int pedidos = int(servico.servico->pedidos.size());

    const auto linhas = [&] {
        return valor("SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :R",
                     {{"R", retorno}})
            .toInt();
    };
    const auto token = [&] {
        return valor("SELECT TOKEN_RETORNO_PLUGBOLETO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :R",
                     {{"R", retorno}})
            .toString();
    };
    ASSERT_EQ(linhas(), 1);

    // Staged lines are replaced only on the caller's word: declined, nothing goes to the service.
    EXPECT_EQ(importar(caminho, retorno, r), 1);
    EXPECT_EQ(servico.servico->pedidos.size(), pedidos);
    EXPECT_EQ(linhas(), 1);

    // The consult alone: the protocol the return has, no file sent, the same lines again.
    servico.servico->pedidos.clear();
    EXPECT_EQ(importar({}, retorno, r, true, true), 0);
    EXPECT_EQ(r.linhasGravadas, 1);
    EXPECT_EQ(QString::fromUtf8(r.protocolo), protocolo);
    EXPECT_FALSE(servico.servico->pedidos.isEmpty());
    for (const auto& pedido : servico.servico->pedidos) EXPECT_EQ(pedido.metodo, "GET");
    EXPECT_EQ(linhas(), 1);

    // The service refuses the file: its answer is shown, the import ends silently, the token stays.
    servico.servico->programar(plugboleto::ServicoSimulado::Rota::Envio,
                               {plugboleto::ServicoSimulado::Falha::Status, 500, "{\"_mensagem\":\"fora\"}"});
    dialogos->exibidas.clear();
    EXPECT_THROW(importar(caminho, retorno, r, true), Abort);
    ASSERT_FALSE(dialogos->exibidas.isEmpty());
    EXPECT_EQ(dialogos->exibidas.last().texto, QStringLiteral("Ocorreu o Erro {\"_mensagem\":\"fora\"}"));
    EXPECT_EQ(token(), protocolo);

    // The service down: a message that says so, the token as it was.
    servico.servico->parar();
    try {
        importar(caminho, retorno, r, true);
        ADD_FAILURE() << "no failure";
    } catch (const Erro& e) {
        EXPECT_TRUE(
            e.mensagem().startsWith(QStringLiteral("Conexão recusada pelo PlugBoleto em ") + servico.cfg.url))
            << e.what();
        EXPECT_FALSE(e.mensagem().contains(servico.cfg.tokenSh));
    }
    EXPECT_EQ(token(), protocolo);
}

INSTANCIAR_MOTORES(FluxoPelasExportacoes);

// The text the service gets from a file on disk, whatever line ends the file has.
TEST(TextoArquivoPlugBoleto, CadaLinhaTerminaEmCrLfNaPaginaDoArquivo) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const struct {
        QByteArray bytes;
        QString texto;
    } casos[] = {
        {"A\r\nB\r\n", "A\r\nB\r\n"},
        {"A\nB", "A\r\nB\r\n"},
        {"A\r\n\r\nB\n", "A\r\n\r\nB\r\n"},
        {"\xC7\xE3o\n", QStringLiteral("Ção\r\n")},
        {"", ""},
    };
    for (const auto& caso : casos) {
        const QString caminho = pasta.filePath("R.RET");
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(caso.bytes);
        f.close();
        EXPECT_EQ(TextoArquivoPlugBoleto(caminho), caso.texto) << caso.bytes.toStdString();
    }
    EXPECT_THROW(TextoArquivoPlugBoleto(pasta.filePath("NAO_EXISTE.RET")), Erro);
}

} // namespace
