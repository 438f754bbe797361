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

#include <functional>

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

INSTANCIAR_MOTORES(ImportacaoRetorno);

} // namespace
