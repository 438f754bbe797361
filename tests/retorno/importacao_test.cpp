// Bad files through the one import of a return, as the window runs it (on its frame) and as the command
// line runs it (a new return for an account): each says why, keeps the lines staged before, and a return
// the command line created for it does not stay behind; a good file replaces the lines and writes the
// import entry of the log.
#include "db/instalador.h"
#include "processamento/importacao.h"
#include "retorno/fixture_retorno.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "session/utilitarios.h"

#include "processamento/trava_retorno.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <latch>
#include <mutex>
#include <thread>

using namespace cobranca;
using namespace teste_retorno;

namespace {

class ImportacaoRetorno : public FixtureRetorno {};

enum class Desfecho { Importado, NadaImportado, Recusado, Erro };

struct Caso {
    const char* nome;
    const char* arquivo; // nullptr: a path with no file
    std::function<QStringList()> linhas;
    Desfecho desfecho;
    const char* mensagem; // start of the message shown or thrown
};

QString linha240() {
    return QStringLiteral("23700011T01") + QString(229, u' ');
}

const Caso kCasos[] = {
    {"arquivo vazio", "CB1.RET", [] { return QStringList(); }, Desfecho::Recusado,
     "Arquivo não é um retorno do Banco Bradesco.\rO arquivo está vazio."},
    {"nenhum detalhe do tipo do layout", "CB2.RET",
     [] {
         return QStringList{cabecalhoBradesco(), QString(Linha400(u'7')), trailer(3)};
     },
     Desfecho::NadaImportado,
     "Nenhum título foi importado do arquivo \"CB2.RET\".\nVerifique se é um arquivo retorno do banco 237 no "
     "layout CNAB 400."},
    {"CNAB 240 pelo leitor de CNAB 400", "CB3.RET",
     [] {
         return QStringList{linha240(), linha240(), linha240()};
     },
     Desfecho::Recusado, "Arquivo não é um retorno do Banco Bradesco."},
    {"nome fora do padrão do banco", "XX4.RET", [] { return QStringList{DetalheBradesco().linha()}; },
     Desfecho::Recusado, "Nome do arquivo fora do padrão para o Banco Bradesco."},
    {"arquivo que não existe", nullptr, nullptr, Desfecho::Erro, "Não foi possível ler o arquivo"},
    {"arquivo bom", "CB6.RET",
     [] {
         return QStringList{cabecalhoBradesco(), DetalheBradesco().linha()};
     },
     Desfecho::Importado, nullptr},
};

TEST_P(ImportacaoRetorno, ArquivosRuinsNaoApagamAsLinhasEDizemPorque) {
    db::ajustarSequencia(*con, "NORVA_FIN.SQ_RETORNO", 1);
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nome);
        const QString caminho =
            caso.arquivo ? arquivo(caso.arquivo, caso.linhas()) : pasta.filePath("CB5.RET");

        // The window: two lines staged before, the user already said to replace them.
        executar("DELETE FROM NORVA_FIN.ARQUIVO_RETORNO");
        executar("DELETE FROM NORVA_FIN.LOG_RETORNO");
        auto f = frame();
        f->ArquivoImportado =
            arquivo("CB0.RET", {cabecalhoBradesco(), DetalheBradesco().linha(), DetalheBradesco().linha()});
        retorno::PedidoImportacao antes;
        antes.janela = f.get();
        antes.arquivo = f->ArquivoImportado;
        retorno::importarRetorno(*con, antes);
        ASSERT_EQ(linhasGravadas().size(), 2);

        f->ArquivoImportado = caminho;
        retorno::PedidoImportacao janela;
        janela.janela = f.get();
        janela.arquivo = caminho;
        dialogos->exibidas.clear();
        QString mensagem;
        retorno::ResumoImportacao r;
        switch (caso.desfecho) {
        case Desfecho::Importado:
        case Desfecho::NadaImportado:
            r = retorno::importarRetorno(*con, janela);
            mensagem = r.mensagem;
            break;
        case Desfecho::Recusado:
            EXPECT_THROW(retorno::importarRetorno(*con, janela), Abort);
            ASSERT_FALSE(dialogos->exibidas.isEmpty());
            mensagem = dialogos->exibidas.last().texto;
            break;
        case Desfecho::Erro:
            try {
                retorno::importarRetorno(*con, janela);
                ADD_FAILURE() << "importou";
            } catch (const Erro& e) {
                mensagem = e.mensagem();
            }
            break;
        }
        EXPECT_EQ(r.nadaImportado, caso.desfecho == Desfecho::NadaImportado);
        if (caso.mensagem)
            EXPECT_TRUE(mensagem.startsWith(QString::fromUtf8(caso.mensagem))) << mensagem.toStdString();
        const bool importado = caso.desfecho == Desfecho::Importado;
        EXPECT_EQ(linhasGravadas().size(), importado ? 1 : 2);
        // The staging dataset the grid shows is the table's.
        EXPECT_EQ(f->cdsRetorno.rowCount(), importado ? 1 : 2);
        if (caso.desfecho == Desfecho::NadaImportado)
            EXPECT_TRUE(mensagem.endsWith("As linhas já carregadas no retorno foram mantidas."));
        EXPECT_EQ(valor("SELECT ARQUIVO FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = 1").toString(),
                  importado ? caminho : pasta.filePath("CB0.RET"));
        EXPECT_EQ(valor("SELECT REGISTROS FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = 1").toInt(),
                  importado ? 1 : 2);

        // The command line: a new return for the account, gone again when the import fails.
        const int retornos = valor("SELECT COUNT(*) FROM NORVA_FIN.RETORNO").toInt();
        retorno::PedidoImportacao linhaDeComando;
        linhaDeComando.contaCorrente = ContaBradesco;
        linhaDeComando.arquivo = caminho;
        try {
            r = retorno::importarRetorno(*con, linhaDeComando);
            EXPECT_EQ(r.nadaImportado, !importado);
        } catch (const Abort&) {
            EXPECT_EQ(caso.desfecho, Desfecho::Recusado);
        } catch (const Erro& e) {
            EXPECT_EQ(caso.desfecho, Desfecho::Erro) << e.mensagem().toStdString();
        }
        EXPECT_EQ(valor("SELECT COUNT(*) FROM NORVA_FIN.RETORNO").toInt(), retornos + (importado ? 1 : 0));
        if (importado)
            EXPECT_EQ(valor("SELECT ARQUIVO FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :r",
                            {{"r", qlonglong(r.sequencialRetorno)}})
                          .toString(),
                      caminho);
    }
}

TEST_P(ImportacaoRetorno, BancoOcupadoDizQueEstaOcupado) {
    if (motor() != Motor::SQLite) GTEST_SKIP() << "o bloqueio de escrita do SQLite";
    // Another session holds the write lock; this one waits no time for it.
    auto outra = teste::conectar(inst);
    outra->iniciarTransacao();
    Consulta(*outra, "UPDATE NORVA_FIN.RETORNO SET EXCLUIDO = 0").exec();
    Consulta(*con, "PRAGMA busy_timeout = 0").exec();
    try {
        ProximoSequencial(*con, "NORVA_FIN.SQ_RETORNO");
        ADD_FAILURE() << "não esperou o bloqueio";
    } catch (const ErroBancoOcupado& e) {
        EXPECT_TRUE(e.mensagem().startsWith("O banco de dados está ocupado por outra sessão"))
            << e.mensagem().toStdString();
    }
    outra->rollback();
}

// The register keeps the path in 255 characters: a longer one is refused before anything changes, for the
// window as for the command line.
TEST_P(ImportacaoRetorno, CaminhoLongoDemaisERecusadoComMensagem) {
    const QString pastaLonga = pasta.filePath(QString(120, u'p') + "/" + QString(120, u'q'));
    ASSERT_TRUE(QDir().mkpath(pastaLonga));
    const QString caminho = pastaLonga + "/CB1.RET";
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(paraBytes({cabecalhoBradesco(), DetalheBradesco().linha()}));
    f.close();
    auto janela = frame();
    janela->ArquivoImportado = caminho;
    retorno::PedidoImportacao p;
    p.janela = janela.get();
    p.arquivo = caminho;
    try {
        retorno::importarRetorno(*con, p);
        ADD_FAILURE() << "importou";
    } catch (const Erro& e) {
        EXPECT_EQ(e.mensagem(),
                  QStringLiteral("O caminho do arquivo tem %1 caracteres e o retorno guarda no máximo "
                                 "255; mova o arquivo para uma pasta de nome mais curto.")
                      .arg(caminho.size()));
    }
    EXPECT_TRUE(linhasGravadas().isEmpty());
}

// A file of `detalhes` details of the fixture's title.
QStringList retornoBradesco(int detalhes) {
    QStringList linhas{cabecalhoBradesco()};
    for (int i = 0; i < detalhes; ++i) {
        DetalheBradesco d;
        d.sequencia = i + 2;
        linhas << d.linha();
    }
    linhas << trailer(detalhes + 2);
    return linhas;
}

// Stops the import at a line, as a process killed there would.
class ProgressoQueFalha : public ProgressoImportacao {
public:
    explicit ProgressoQueFalha(int falhaEm) : falhaEm_(falhaEm) {}
    void definirPosicao(int p) override {
        if (p == falhaEm_) throw std::runtime_error("interrompido");
        ProgressoImportacao::definirPosicao(p);
    }

private:
    int falhaEm_;
};

// An import cut half-way leaves the return as the import before it left it: its lines, its log entry
// and its file; none of the new file's lines is staged, so processing never sees a part of a file.
TEST_P(ImportacaoRetorno, ImportacaoInterrompidaDeixaORetornoComoEstava) {
    const QString primeiro = arquivo("CB1.RET", retornoBradesco(2));
    retorno::PedidoImportacao p;
    p.sequencialRetorno = 1;
    p.arquivo = primeiro;
    p.substituir = true;
    ASSERT_FALSE(retorno::importarRetorno(*con, p).nadaImportado);
    const QList<QVariantMap> antes = linhasGravadas();
    ASSERT_EQ(antes.size(), 2);

    p.arquivo = arquivo("CB2.RET", retornoBradesco(5));
    ProgressoQueFalha falha(4);
    p.progresso = &falha;
    EXPECT_THROW(retorno::importarRetorno(*con, p), std::runtime_error);
    EXPECT_EQ(linhasGravadas(), antes);
    EXPECT_EQ(valor("SELECT ARQUIVO FROM NORVA_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = 1").toString(),
              primeiro);
    QFile f(primeiro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        valor("SELECT ARQUIVO_RETORNO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = 1").toByteArray(),
        f.readAll());
}

// While another session holds the return (importing or processing it), an import is refused and
// changes nothing; once the other session has replaced the lines, a session that saw the old ones is
// refused too.
TEST_P(ImportacaoRetorno, RetornoEmUsoPorOutraSessaoRecusaAImportacao) {
    retorno::PedidoImportacao p;
    p.sequencialRetorno = 1;
    p.arquivo = arquivo("CB1.RET", retornoBradesco(2));
    p.substituir = true;
    retorno::importarRetorno(*con, p);
    const QList<QVariantMap> antes = linhasGravadas();

    auto outra = teste::conectar(inst);
    outra->iniciarTransacao();
    retorno::travarRetorno(*outra, 1, retorno::EsperaRetorno::Esperar);
    p.arquivo = arquivo("CB2.RET", retornoBradesco(3));
    if (motor() == Motor::SQLite) Consulta(*con, "PRAGMA busy_timeout = 0").exec();
    try {
        retorno::importarRetorno(*con, p);
        ADD_FAILURE() << "importou com o retorno em uso";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().startsWith(
            motor() == Motor::SQLite ? "O banco de dados está ocupado por outra sessão"
                                     : "O retorno 1 está sendo importado ou processado por outra sessão"))
            << e.mensagem().toStdString();
    }
    outra->rollback();
    EXPECT_EQ(linhasGravadas(), antes);

    const retorno::CarimboLinhas visto = retorno::carimboLinhas(*con, 1);
    auto terceira = teste::conectar(inst);
    p.arquivo = arquivo("CB3.RET", retornoBradesco(3));
    retorno::importarRetorno(*terceira, p);
    con->iniciarTransacao();
    try {
        retorno::travarRetorno(*con, 1, retorno::EsperaRetorno::Esperar, &visto);
        ADD_FAILURE() << "não viu as linhas novas";
    } catch (const Erro& e) {
        EXPECT_TRUE(
            e.mensagem().startsWith("As linhas do retorno 1 foram importadas de novo por outra sessão"))
            << e.mensagem().toStdString();
    }
    con->rollback();
}

// Two sessions import the same file into the same return at the same moment: one after the other or one
// refused, never both lines interleaved.
TEST_P(ImportacaoRetorno, DuasImportacoesSimultaneasNaoDobramAsLinhas) {
    constexpr int kDetalhes = 300;
    const QString caminho = arquivo("CB1.RET", retornoBradesco(kDetalhes));
    constexpr int kSessoes = 2;
    std::latch inicio(kSessoes);
    std::mutex conectando;
    std::vector<QString> erros(kSessoes);
    std::vector<int> gravadas(kSessoes, 0);
    std::vector<std::thread> sessoes;
    for (int i = 0; i < kSessoes; ++i)
        sessoes.emplace_back([&, i] {
            try {
                std::unique_ptr<Conexao> c;
                {
                    std::lock_guard trava(conectando);
                    c = teste::conectar(inst);
                }
                retorno::PedidoImportacao p;
                p.sequencialRetorno = 1;
                p.arquivo = caminho;
                p.substituir = true;
                inicio.arrive_and_wait();
                gravadas[i] = retorno::importarRetorno(*c, p).estatistica.linhasGravadas;
            } catch (const Erro& e) {
                erros[i] = e.mensagem();
            } catch (const std::exception& e) {
                erros[i] = QString::fromUtf8(e.what());
            }
        });
    for (auto& s : sessoes) s.join();
    int importacoes = 0;
    for (int i = 0; i < kSessoes; ++i) {
        if (erros[i].isEmpty()) {
            ++importacoes;
            EXPECT_EQ(gravadas[i], kDetalhes);
        } else {
            EXPECT_TRUE(erros[i].contains("outra sessão")) << erros[i].toStdString();
        }
    }
    EXPECT_GE(importacoes, 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = 1").toInt(),
              kDetalhes);
}

INSTANCIAR_MOTORES(ImportacaoRetorno);

} // namespace
