// A processing run as a whole: the checks before it, excluded lines and the log's totals, a failing line
// among many and the run after its correction, a second run of a processed return, and the archiving of
// the imported file.
#include "apoio_processamento.h"

#include "processamento/trava_retorno.h"

#include "session/erros.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>

using namespace cobranca;
using namespace teste_processamento;
namespace fx = fixture;

namespace {

// No members of its own; each test builds a fresh Ambiente from motor() and branches on
// Motor::SQLite where the engines need different SQL.
class Execucao : public teste::BancoTeste {};

// Title of the warning dialog that closes a refused run; the check cases compare it against the
// second message shown.
const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// One LOG_RETORNO row's four counters, in the order the query in log() selects them; the defaulted
// == lets EXPECT_EQ compare all four at once.
struct Log {
    int importados = 0, rejeitados = 0, excluido = 0, processado = 0;
    bool operator==(const Log&) const = default;
};
// Lets gtest print a Log by field name when an EXPECT_EQ on two Logs fails.
std::ostream& operator<<(std::ostream& o, const Log& l) {
    return o << "{importados " << l.importados << ", rejeitados " << l.rejeitados << ", excluido "
             << l.excluido << ", processado " << l.processado << "}";
}

// Returns all -1 when the return has no log row, so a test expecting Log{0, 0, 0, 0} tells an
// existing row with zero counts apart from no row at all.
Log log(Conexao& c, qint64 retorno) {
    Consulta q(c, "SELECT IMPORTADOS, REJEITADOS, EXCLUIDO, PROCESSADO FROM NORVA_FIN.LOG_RETORNO"
                  " WHERE SEQUENCIAL_RETORNO = :r");
    q.bind("r", qlonglong(retorno)).exec();
    if (!q.next()) return {-1, -1, -1, -1};
    return {q.valor(0).toInt(), q.valor(1).toInt(), q.valor(2).toInt(), q.valor(3).toInt()};
}

// The tests expect "O" on lines a successful run went through, "R" on a line that failed, and ""
// on excluded lines and on lines of a run that was refused or rolled back.
QString situacao(Conexao& c, qint64 idLinha) {
    return valor(c, "SELECT SITUACAO FROM NORVA_FIN.ARQUIVO_RETORNO WHERE ID_ARQUIVO_RETORNO = :i",
                 {{"i", qlonglong(idLinha)}})
        .toString();
}

// A janela whose per-line hook the test sets.
class JanelaTeste : public JanelaProcessamento {
public:
    // Optional hook; left empty, depoisDaLinha does nothing.
    std::function<void(int)> aposLinha;
    // Called with the line's index after each line; ArquivoGuardadoERenomeado uses it to delete
    // the imported file in the middle of the run.
    void depoisDaLinha(int i) override {
        if (aposLinha) aposLinha(i);
    }
};

// DDL that no engine prepares, run as it is.
void ddl(Conexao& c, const QString& sql) {
    // Goes straight to the connection's QSqlDatabase instead of Consulta, and the failure text
    // carries the driver's own error.
    QSqlQuery q(c.db());
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
}

// Each block makes a new return on the same connection and checks one reason a run stops before
// changing anything.
TEST_P(Execucao, VerificacoesAntesDoProcessamento) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    // The first two cases create the return without a path and expect ".", which shows the name is
    // only replaced when the return was created with a path.
    auto nomeArquivo = [&](qint64 r) {
        return valor(c, "SELECT NOME_ARQUIVO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :r",
                     {{"r", qlonglong(r)}})
            .toString();
    };
    {
        SCOPED_TRACE("sem linhas");
        const qint64 r = fx::criarRetorno(c);
        // No scripted answers: two messages still appear, and the second, at index 1, is the
        // warning that ends the run with Abort.
        Respostas respostas;
        EXPECT_THROW(processar(c, r), Abort);
        ASSERT_EQ(respostas.exibidas().size(), 2);
        EXPECT_EQ(respostas.exibidas()[1].texto,
                  "Não existe nenhum título importado para processar o retorno.\n\n"
                  "Importe algum \"arquivo retorno\" para poder processá-lo !");
        EXPECT_EQ(respostas.exibidas()[1].titulo, kAdvertencia);
        EXPECT_EQ(nomeArquivo(r), ".");
    }
    {
        SCOPED_TRACE("usuário responde não");
        const qint64 r = fx::criarRetorno(c);
        const qint64 id = fx::inserirLinha(c, r, {.titulo = fx::criarTitulo(c)});
        // BotaoNao answers the confirmation question: processar returns normally with
        // NaoProcessado, shows only that one question, and leaves the line untouched.
        Respostas respostas({BotaoNao});
        EXPECT_EQ(processar(c, r).desfecho, TotaisProcessamento::Desfecho::NaoProcessado);
        ASSERT_EQ(respostas.exibidas().size(), 1);
        EXPECT_EQ(respostas.exibidas()[0].texto, "Deseja realmente processar os títulos importados?");
        EXPECT_EQ(respostas.exibidas()[0].titulo, ".:: Confirmar Processamento do Retorno ::.");
        EXPECT_EQ(situacao(c, id), "");
        EXPECT_EQ(nomeArquivo(r), ".");
    }
    {
        SCOPED_TRACE("todas as linhas excluídas");
        const qint64 r = fx::criarRetorno(c, "/retornos/CB020301.RET");
        fx::inserirLinha(c, r, {.titulo = fx::criarTitulo(c), .excluido = 1});
        Respostas respostas;
        EXPECT_THROW(processar(c, r), Abort);
        ASSERT_EQ(respostas.exibidas().size(), 2);
        EXPECT_EQ(
            respostas.exibidas()[1].texto,
            "Não existe item Ativo para ser processado.\n\nVerifique se não foram todos Ignorados/Excluído!");
        EXPECT_EQ(respostas.exibidas()[1].titulo, kAdvertencia);
        // The register row's file name is written before the checks.
        EXPECT_EQ(nomeArquivo(r), "/retornos/CB020301.RET");
        // Zeros rather than the -1s of a missing row: the log row exists though nothing was
        // counted.
        EXPECT_EQ(log(c, r), (Log{0, 0, 0, 0}));
    }
    {
        SCOPED_TRACE("títulos já liquidados recusados");
        const qint64 r = fx::criarRetorno(c);
        const qint64 id =
            fx::inserirLinha(c, r, {.titulo = fx::criarTitulo(c, {.baixa = QDate(2026, 3, 1)})});
        // BotaoSim confirms the run, then BotaoNao declines the settled-titles question, so the
        // run aborts with no effects and the line keeps its empty situation.
        Respostas respostas({BotaoSim, BotaoNao});
        EXPECT_THROW(processar(c, r), Abort);
        ASSERT_EQ(respostas.exibidas().size(), 2);
        EXPECT_EQ(
            respostas.exibidas()[1].texto,
            "O arquivo de retorno contém títulos já liquidados (títulos destacados em vermelho)! Deseja "
            "continuar o processamento?");
        EXPECT_EQ(situacao(c, id), "");
        EXPECT_EQ(efeitos(c, r), Efeitos{});
    }
}

// Five lines: l1 on t1, two excluded lines (one with t1, one with no title), and l2a and l2b both
// on t2.
TEST_P(Execucao, LinhasExcluidasMesmoTituloETotaisDoLog) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    const qint64 r = fx::criarRetorno(c);
    const qint64 t1 = fx::criarTitulo(c), t2 = fx::criarTitulo(c);
    const qint64 l1 = fx::inserirLinha(c, r, {.titulo = t1});
    const qint64 excluidaComTitulo = fx::inserirLinha(c, r, {.titulo = t1, .excluido = 1});
    const qint64 excluidaSemTitulo = fx::inserirLinha(c, r, {.titulo = 0, .excluido = 1});
    // The same title twice: the second line finds it settled by the first.
    const qint64 l2a = fx::inserirLinha(c, r, {.titulo = t2});
    const qint64 l2b = fx::inserirLinha(c, r, {.titulo = t2});

    Respostas respostas;
    const TotaisProcessamento t = processar(c, r);
    EXPECT_EQ(t.desfecho, TotaisProcessamento::Desfecho::Processado);
    // Three active lines are processed and the two excluded ones ignored, but only two titles
    // settle because l2b repeats t2.
    EXPECT_EQ(t.processadas, 3);
    EXPECT_EQ(t.ignoradas, 2);
    EXPECT_EQ(t.liquidadas, 2);
    EXPECT_EQ(t.movimentos, 2);
    EXPECT_EQ(efeitos(c, r), (Efeitos{2, 2, 0, 3, 0}));
    // The log counts only the three active lines as imported and the two excluded ones under
    // EXCLUIDO, and sets PROCESSADO to 1.
    EXPECT_EQ(log(c, r), (Log{3, 0, 2, 1}));
    EXPECT_EQ(situacao(c, l1), "O");
    EXPECT_EQ(situacao(c, l2a), "O");
    EXPECT_EQ(situacao(c, l2b), "O");
    // Excluded lines keep an empty situation whether or not they name a title.
    EXPECT_EQ(situacao(c, excluidaComTitulo), "");
    EXPECT_EQ(situacao(c, excluidaSemTitulo), "");
    Consulta itens(
        c, "SELECT I.SEQUENCIAL_TITULO_RECEBER, I.MOTIVO, I.LIQUIDADO FROM NORVA_FIN.LOG_RETORNO_ITEM I"
           " JOIN NORVA_FIN.LOG_RETORNO L ON L.ID_LOG_RETORNO = I.ID_LOG_RETORNO"
           " WHERE L.SEQUENCIAL_RETORNO = :r ORDER BY I.ID_LOG_RETORNO_ITEM");
    itens.bind("r", qlonglong(r)).exec();
    QStringList vistos;
    // The empty MOTIVO of an ordinary line leaves two spaces in the label, as in "t1  1"; the
    // expected list has four items, so the excluded line with no title writes none.
    while (itens.next())
        vistos << QStringLiteral("%1 %2 %3")
                      .arg(itens.valor(0).toLongLong() == t1 ? "t1" : "t2", itens.valor(1).toString())
                      .arg(itens.valor(2).toInt());
    EXPECT_EQ(vistos, (QStringList{"t1  1", "t1 Linha Ignorada 0", "t2  1", "t2  0"}));
    ASSERT_FALSE(respostas.exibidas().isEmpty());
    EXPECT_EQ(respostas.exibidas().last().texto, "Processamento concluído!\nForam processadas 3 linhas.");
    EXPECT_EQ(respostas.exibidas().last().titulo, ".:: Confirma Processamento Retorno ::.");
    EXPECT_EQ(respostas.exibidas().last().tipo, informacao);
}

TEST_P(Execucao, LinhaRuimEntreMuitasNadaLiquidaAteSerCorrigida) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    const qint64 r = fx::criarRetorno(c);
    QList<qint64> titulos, linhas;
    const int ruim = 12;
    for (int i = 0; i < 20; ++i) {
        titulos << fx::criarTitulo(c);
        fx::Linha l{.titulo = titulos.last()};
        if (i == ruim) {
            l.ocorrencia = fx::kOcorrenciaVencimento;
            l.liquida = 0;
        }
        // Line numbers start at 1, so the failing index 12 is reported as LINHA 13.
        linhas << fx::inserirLinha(c, r, l, i + 1);
    }
    {
        Respostas respostas;
        const TotaisProcessamento t = processar(c, r);
        // A single bad line holds back the whole run: no movements and no settled titles, only the
        // one rejection.
        EXPECT_EQ(t.desfecho, TotaisProcessamento::Desfecho::ComInconsistencias);
        EXPECT_EQ(t.rejeitadas, 1);
        EXPECT_EQ(t.movimentos, 0);
        ASSERT_EQ(t.falhas.size(), 1);
        EXPECT_EQ(t.falhas[0].LINHA, ruim + 1);
        EXPECT_EQ(respostas.exibidas().last().texto,
                  "Existe 1 linha(s) com inconsistência no Retorno.\n"
                  "Acerte essas inconsistências e tente processar novamente.");
        EXPECT_EQ(respostas.exibidas().last().titulo, ".:: Inconsistências no Processamento de Retorno ::.");
        EXPECT_EQ(respostas.exibidas().last().tipo, alerta);
    }
    EXPECT_EQ(efeitos(c, r), Efeitos{});
    EXPECT_EQ(log(c, r), (Log{0, 1, 0, 0}));
    for (int i = 0; i < linhas.size(); ++i) {
        SCOPED_TRACE(i);
        // Only the bad line is marked rejected, both in SITUACAO and in the REJEITADO flag; the
        // other nineteen stay untouched.
        EXPECT_EQ(situacao(c, linhas[i]), i == ruim ? "R" : "");
        EXPECT_EQ(numero(c, "SELECT REJEITADO FROM NORVA_FIN.ARQUIVO_RETORNO WHERE ID_ARQUIVO_RETORNO = :i",
                         {{"i", qlonglong(linhas[i])}}),
                  i == ruim ? 1 : 0);
    }
    EXPECT_EQ(numero(c, "SELECT COUNT(*) FROM NORVA_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NOT NULL"), 0);
    EXPECT_EQ(
        numero(c,
               "SELECT COUNT(*) FROM NORVA_FIN.LOG_RETORNO_ERRO E JOIN NORVA_FIN.LOG_RETORNO L"
               " ON L.ID_LOG_RETORNO = E.ID_LOG_RETORNO WHERE L.SEQUENCIAL_RETORNO = :r AND E.LINHA = :l",
               {{"r", qlonglong(r)}, {"l", ruim + 1}}),
        1);
    // The failed run leaves no rows in NORVA.CLAUSULA_IN.
    EXPECT_EQ(numero(c, "SELECT COUNT(*) FROM NORVA.CLAUSULA_IN"), 0);

    // The user corrects the line and processes again: every title settled exactly once.
    Consulta(c,
             "UPDATE NORVA_FIN.ARQUIVO_RETORNO SET COMPLEMENTO = '20/04/2026' WHERE ID_ARQUIVO_RETORNO = :i")
        .bind("i", qlonglong(linhas[ruim]))
        .exec();
    // The second run settles 19 titles, since the corrected line still settles nothing, and
    // REJEITADO in the log reads 0 again.
    Respostas respostas;
    const TotaisProcessamento t = processar(c, r);
    EXPECT_EQ(t.desfecho, TotaisProcessamento::Desfecho::Processado);
    EXPECT_EQ(efeitos(c, r), (Efeitos{19, 19, 0, 20, 0}));
    EXPECT_EQ(log(c, r), (Log{20, 0, 0, 1}));
    for (int i = 0; i < titulos.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(situacao(c, linhas[i]), "O");
        // One receipt per settled title and none for the corrected line, so nothing left over from
        // the failed first run is received a second time.
        EXPECT_EQ(
            numero(c,
                   "SELECT COUNT(*) FROM NORVA_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = :t",
                   {{"t", qlonglong(titulos[i])}}),
            i == ruim ? 0 : 1);
    }
}

TEST_P(Execucao, RetornoProcessadoNaoProcessaDeNovo) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    // Partial settlements leave the titles open: only the return's own mark stops a second receipt.
    Consulta(c, "UPDATE NORVA_FIN.PARAMETROS SET TIPO_DESCONTO_COBRANCA = 'P'").exec();
    const qint64 r = fx::criarRetorno(c);
    for (int i = 0; i < 3; ++i) fx::inserirLinha(c, r, {.titulo = fx::criarTitulo(c), .pago = 60});
    {
        Respostas respostas;
        EXPECT_EQ(processar(c, r).desfecho, TotaisProcessamento::Desfecho::Processado);
    }
    const Efeitos antes = efeitos(c, r);
    EXPECT_EQ(antes, (Efeitos{3, 3, 0, 3, 0}));
    Respostas respostas;
    // The second run aborts with the already-processed message; effects stay the same and
    // LOG_RETORNO_ITEM still holds only the first run's three items.
    EXPECT_THROW(processar(c, r), Abort);
    EXPECT_EQ(respostas.exibidas().last().texto, "Este retorno já foi processado.");
    EXPECT_EQ(efeitos(c, r), antes);
    EXPECT_EQ(numero(c, "SELECT COUNT(*) FROM NORVA_FIN.LOG_RETORNO_ITEM"), 3);
}

// Four cases: normal archiving, the file gone before the end, a rename that cannot happen, and a
// database error while keeping the bytes.
TEST_P(Execucao, ArquivoGuardadoERenomeado) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    QTemporaryDir pasta;
    const QByteArray conteudo = "02RETORNO01COBRANCA\r\n1linha\r\n9\r\n";
    // The QFile closes when the lambda returns, so the bytes are on disk before the path is handed
    // to the run.
    auto novoArquivo = [&](const QString& nome) {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    };
    // Null when the run kept no bytes for the return.
    auto guardado = [&](qint64 r) {
        return valor(c, "SELECT ARQUIVO_RETORNO FROM NORVA_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = :r",
                     {{"r", qlonglong(r)}});
    };
    auto retornoCom = [&](const QString& arquivo) {
        const qint64 r = fx::criarRetorno(c, arquivo);
        fx::inserirLinha(c, r, {.titulo = fx::criarTitulo(c)});
        return r;
    };
    {
        SCOPED_TRACE("arquivo presente");
        const QString arquivo = novoArquivo("CB030301.RET");
        const qint64 r = retornoCom(arquivo);
        Respostas respostas;
        // A normal run keeps the file's bytes in RETORNO and renames CB030301.RET to CB030301.BAK
        // in the same folder.
        EXPECT_TRUE(processar(c, r, arquivo).arquivado);
        EXPECT_EQ(guardado(r).toByteArray(), conteudo);
        EXPECT_FALSE(QFile::exists(arquivo));
        EXPECT_TRUE(QFile::exists(pasta.filePath("CB030301.BAK")));
    }
    {
        SCOPED_TRACE("arquivo sumiu antes do fechamento");
        const QString arquivo = novoArquivo("CB040301.RET");
        const qint64 r = retornoCom(arquivo);
        JanelaTeste janela;
        // The file is removed after the first line, so archiving finds nothing: the run still ends
        // as processed, keeps no bytes, and sets PROCESSADO.
        janela.aposLinha = [&](int) { QFile::remove(arquivo); };
        Respostas respostas;
        const TotaisProcessamento t = processar(c, r, arquivo, &janela);
        EXPECT_EQ(t.desfecho, TotaisProcessamento::Desfecho::Processado);
        EXPECT_FALSE(t.arquivado);
        EXPECT_TRUE(guardado(r).isNull());
        EXPECT_EQ(log(c, r).processado, 1);
    }
    {
        SCOPED_TRACE("arquivo que não pode ser renomeado");
        const QString arquivo = novoArquivo("CB050301.RET");
        // A folder with the .BAK name (and something in it) is in the way.
        QDir(pasta.path()).mkpath("CB050301.BAK/ocupado");
        const qint64 r = retornoCom(arquivo);
        Respostas respostas;
        // The failed rename does not fail the run: the bytes are kept, the .RET file stays, and
        // the usual success message is shown.
        const TotaisProcessamento t = processar(c, r, arquivo);
        EXPECT_EQ(t.desfecho, TotaisProcessamento::Desfecho::Processado);
        EXPECT_EQ(guardado(r).toByteArray(), conteudo);
        EXPECT_TRUE(QFile::exists(arquivo));
        EXPECT_EQ(respostas.exibidas().last().texto, "Processamento concluído!\nForam processadas 1 linhas.");
    }
    {
        SCOPED_TRACE("erro ao guardar o arquivo");
        // A trigger that raises an error whenever ARQUIVO_RETORNO is updated; PostgreSQL needs a
        // separate plpgsql function for it, SQLite raises inline.
        if (motor() == Motor::SQLite) {
            ddl(c, "CREATE TRIGGER NORVA_FIN.TG_TESTE_ARQUIVO BEFORE UPDATE OF ARQUIVO_RETORNO ON RETORNO"
                   " BEGIN SELECT RAISE(ABORT, 'sem espaço para o arquivo'); END");
        } else {
            ddl(c, "CREATE FUNCTION norva_fin.tg_teste_arquivo() RETURNS TRIGGER LANGUAGE plpgsql AS"
                   " $$ BEGIN RAISE EXCEPTION 'sem espaço para o arquivo'; END; $$");
            ddl(c, "CREATE TRIGGER tg_teste_arquivo BEFORE UPDATE OF arquivo_retorno ON norva_fin.retorno"
                   " FOR EACH ROW EXECUTE FUNCTION norva_fin.tg_teste_arquivo()");
        }
        const QString arquivo = novoArquivo("CB060301.RET");
        const qint64 r = retornoCom(arquivo);
        Respostas respostas;
        // The trigger's text reaches the caller inside an Erro whose message ends with the generic
        // retry advice.
        try {
            processar(c, r, arquivo);
            ADD_FAILURE() << "o erro ao guardar o arquivo não chegou ao chamador";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().contains("sem espaço para o arquivo")) << e.what();
            EXPECT_TRUE(e.mensagem().endsWith(
                "\nProblemas ao executar processo.\nVerifique os erros e tente processar novamente!"))
                << e.what();
        }
        // Keeping the file is part of the run: the run goes back with it, and the file stays where it was.
        EXPECT_EQ(log(c, r).processado, 0);
        EXPECT_EQ(efeitos(c, r).movimentos, 0);
        EXPECT_TRUE(QFile::exists(arquivo));
        // The failed run also leaves no transaction open on the connection.
        EXPECT_FALSE(c.emTransacao());
    }
}

// The file is compared with the kept bytes a piece at a time; a difference anywhere, in length or in any
// piece (the first, a middle one, the last byte), is found, whatever the piece size.
TEST_P(Execucao, ArquivoComparadoAosPedacosComOGuardado) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    QTemporaryDir pasta;
    // Bytes any text conversion would change: an accented one, a NUL, 0xFF.
    const QByteArray guardado = QByteArray("02RETORNO01COBRANCA\r\n1linha\xe7") + '\0' + "\xff\r\n9\r\n";
    // semBytes never gets bytes of its own, which gives the SemBytes case.
    const qint64 r = fx::criarRetorno(c, pasta.filePath("CB.RET"));
    const qint64 semBytes = fx::criarRetorno(c, pasta.filePath("CB2.RET"));
    {
        // Kept while a statement still has rows to hand out on the same connection.
        Consulta aberta(c, "SELECT SEQUENCIAL_RETORNO FROM NORVA_FIN.RETORNO");
        aberta.exec();
        ASSERT_TRUE(aberta.next());
        // The call happens while aberta still has rows to hand out.
        retorno::guardarArquivoRetorno(c, r, guardado);
    }
    // Flips the lowest bit of one byte: the length stays the same and only that byte differs.
    auto comOutroByte = [&](qsizetype i) {
        QByteArray b = guardado;
        b[i] = char(b[i] ^ 1);
        return b;
    };
    using R = retorno::ComparacaoArquivo;
    const struct {
        const char* caso;
        std::optional<QByteArray> arquivo; // nullopt: no file
        qint64 retorno;
        R esperado;
    } casos[] = {
        {"igual", guardado, r, R::Igual},
        {"primeiro byte", comOutroByte(0), r, R::Diferente},
        {"no meio", comOutroByte(guardado.size() / 2), r, R::Diferente},
        {"último byte", comOutroByte(guardado.size() - 1), r, R::Diferente},
        {"mais curto", guardado.chopped(1), r, R::Diferente},
        {"mais longo", guardado + "x", r, R::Diferente},
        {"vazio", QByteArray(), r, R::Diferente},
        {"sem arquivo", std::nullopt, r, R::SemArquivo},
        {"retorno sem bytes", guardado, semBytes, R::SemBytes},
    };
    for (const auto& caso : casos) {
        // With the 35-byte content, a piece of 4 leaves a last piece of 3 bytes, 7 splits it
        // evenly into 5, 1 reads it byte by byte, and 1 << 20 takes it in one piece.
        for (const qsizetype pedaco : {qsizetype(1), qsizetype(4), qsizetype(7), qsizetype(1) << 20}) {
            SCOPED_TRACE(std::string(caso.caso) + ", pedaço " + std::to_string(pedaco));
            const QString caminho = pasta.filePath("ARQ.RET");
            // The same path serves every case, so it is removed first; the "sem arquivo" case then
            // finds no file, and every other case writes a fresh one.
            QFile::remove(caminho);
            if (caso.arquivo) {
                QFile f(caminho);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(*caso.arquivo);
            }
            EXPECT_EQ(retorno::compararArquivoGuardado(c, caso.retorno, caminho, pedaco), caso.esperado);
        }
    }
}

// A file larger than the pieces it is kept in comes back the same, byte for byte.
TEST_P(Execucao, ArquivoGrandeGuardadoEmPedacos) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    QTemporaryDir pasta;
    // 9 << 20 bytes, a size the test comment calls larger than the pieces the file is kept in.
    QByteArray bytes(9 << 20, Qt::Uninitialized);
    // The i / 4099 term shifts the cycle of i * 7 every 4099 bytes, so the content does not simply
    // repeat every 256 bytes.
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7 + i / 4099) & 0xff);
    const QString caminho = pasta.filePath("CB.RET");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const qint64 r = fx::criarRetorno(c, caminho);
    // Uses the default piece size, unlike the previous test.
    retorno::guardarArquivoRetorno(c, r, bytes);
    EXPECT_EQ(retorno::compararArquivoGuardado(c, r, caminho), retorno::ComparacaoArquivo::Igual);
    // Only the last byte changes, so the length matches and the difference shows up only in the
    // final piece.
    bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 1);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    EXPECT_EQ(retorno::compararArquivoGuardado(c, r, caminho), retorno::ComparacaoArquivo::Diferente);
}

// Sixty lines per return: every third line starting at index 1 is an entry occurrence that settles
// nothing, and every fifth line starting at index 4 is excluded.
TEST_P(Execucao, ComandosPreparadosUmaVezPorConexao) {
    Ambiente amb(motor());
    Conexao& c = *amb.c;
    auto retornoCom = [&](int linhas) {
        const qint64 r = fx::criarRetorno(c);
        for (int i = 0; i < linhas; ++i) {
            fx::Linha l{.titulo = fx::criarTitulo(c)};
            if (i % 3 == 1) {
                l.ocorrencia = fx::kOcorrenciaEntrada;
                l.liquida = 0;
            }
            l.excluido = i % 5 == 4 ? 1 : 0;
            fx::inserirLinha(c, r, l);
        }
        return r;
    };
    // Both returns have the same mix of lines, so the second run needs the same statements as the
    // first.
    const qint64 primeiro = retornoCom(60), segundo = retornoCom(60);
    {
        Respostas respostas;
        ASSERT_EQ(processar(c, primeiro).desfecho, TotaisProcessamento::Desfecho::Processado);
    }
    const int preparacoes = c.preparacoes();
    const qint64 antes = c.execucoes();
    Respostas respostas;
    ASSERT_EQ(processar(c, segundo).desfecho, TotaisProcessamento::Desfecho::Processado);
    // Every statement of the run was prepared by the first run of the same kind of lines; the second only
    // executes them, a few per table for the whole batch.
    EXPECT_EQ(c.preparacoes(), preparacoes);
    // Fewer than 60 executions for 60 lines, so the second run cannot be executing once per line.
    EXPECT_LT(c.execucoes() - antes, 60);
}

// Each TEST_P above runs once for every engine this macro instantiates, which is what motor()
// reports inside the tests.
INSTANCIAR_MOTORES(Execucao);

} // namespace
