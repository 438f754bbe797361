/*
 * Tests ClientDataset against each database engine that INSTANCIAR_MOTORES instantiates, plus a
 * conversion test that needs no database. The fixture creates an installation and connection and
 * seeds two banks, only the second with an agency. abrirBancos opens a dataset over a join whose
 * agency name is read-only, writing to the bank table by its code. The tests cover typed fields
 * and navigation, inserts and updates that write only the fields set or changed, failed posts that
 * restore the row, immediate deletes, pending rows on navigation and cancel, and memory when
 * posted rows are not kept.
 */
#include "session/clientdataset.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "support/banco_teste.h"

#include <gtest/gtest.h>

using namespace cobranca;

namespace {

class ClientDatasetBanco : public teste::BancoTeste {
protected:
    void SetUp() override {
        inst = teste::criarInstalacao(motor());
        con = teste::conectar(inst);
        executar("INSERT INTO NORVA_FIN.BANCO (CODIGO_BANCO, NOME, DIGITO, PREFIXO_RETORNO) VALUES (1, "
                 "'BRASIL', '9', 'BB')");
        executar("INSERT INTO NORVA_FIN.BANCO (CODIGO_BANCO, NOME, DIGITO) VALUES (237, 'BRADESCO', '2')");
        executar("INSERT INTO NORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME)"
                 " VALUES (10, 237, 1234, 'CENTRO')");
    }

    void executar(const QString& sql) { Consulta(*con, sql).exec(); }
    // Gives the first column of the first row, or a null QVariant when the query returns no rows.
    QVariant valor(const QString& sql) {
        Consulta q(*con, sql);
        q.exec();
        return q.next() ? q.valor(0) : QVariant();
    }

    // Banks with the name of their first agency: a column of another table, never written.
    std::unique_ptr<ClientDataset> abrirBancos() {
        auto ds = std::make_unique<ClientDataset>(*con);
        ds->definirSql("SELECT B.CODIGO_BANCO, B.NOME, B.DIGITO, B.PREFIXO_RETORNO, A.NOME AS NOME_AGENCIA"
                       " FROM NORVA_FIN.BANCO B"
                       " LEFT JOIN NORVA_FIN.AGENCIA A ON A.CODIGO_BANCO = B.CODIGO_BANCO"
                       " WHERE B.CODIGO_BANCO >= :minimo ORDER BY B.CODIGO_BANCO");
        // A minimum of 0 lets every seeded bank through.
        ds->definirParametro("minimo", 0);
        ds->definirTabelaAtualizacao("NORVA_FIN.BANCO", {"CODIGO_BANCO"});
        ds->definirSomenteLeitura({"NOME_AGENCIA"});
        ds->definirTipo("CODIGO_BANCO", TipoCampo::Inteiro);
        ds->definirTitulo("NOME", "Nome do Banco");
        ds->abrir();
        return ds;
    }

    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
};

// Bank 1 has no agency, so the LEFT JOIN makes its agency name null; bank 237 comes second by the
// ORDER BY.
TEST_P(ClientDatasetBanco, AbreComCamposTipadosELinhasEmOrdem) {
    auto ds = abrirBancos();
    ASSERT_EQ(ds->rowCount(), 2);
    EXPECT_EQ(ds->nomesCampos(),
              QStringList({"CODIGO_BANCO", "NOME", "DIGITO", "PREFIXO_RETORNO", "NOME_AGENCIA"}));
    // The field lookup ignores case, and a field without a set title is titled by its own name.
    EXPECT_EQ(ds->tituloCampo(ds->indiceCampo("nome")), "Nome do Banco");
    EXPECT_EQ(ds->tituloCampo(0), "CODIGO_BANCO");
    EXPECT_TRUE(ds->campoSomenteLeitura(4));
    EXPECT_EQ(ds->value(1, 0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(ds->value(1, 0).toLongLong(), 237);
    EXPECT_EQ(ds->value(1, 4).toString(), "CENTRO");
    // A null stays null and keeps the field's type.
    EXPECT_TRUE(ds->value(0, 4).isNull());
    EXPECT_EQ(ds->linhaAtual(), 0);
    EXPECT_EQ(ds->texto("PREFIXO_RETORNO"), "BB");
    ds->next();
    EXPECT_EQ(ds->inteiro("CODIGO_BANCO"), 237);
    EXPECT_FALSE(ds->eof());
    ds->next();
    EXPECT_TRUE(ds->eof());
    // The string "1" finds the integer code 1, and the cursor moves to that row.
    EXPECT_TRUE(ds->localizar("CODIGO_BANCO", "1"));
    EXPECT_EQ(ds->linhaAtual(), 0);
    EXPECT_FALSE(ds->localizar("CODIGO_BANCO", 999));
}

// afterInsert fills DIGITO and beforePost upper-cases the name, so the INSERT carries exactly the
// three fields set and never the read-only agency name.
TEST_P(ClientDatasetBanco, InsercaoGravaSoOsCamposInformadosENuncaOsSomenteLeitura) {
    auto ds = abrirBancos();
    QStringList eventos;
    ds->afterInsert = [&](ClientDataset& d) {
        eventos << "afterInsert";
        d.setCampo("DIGITO", "0");
    };
    ds->beforePost = [&](ClientDataset& d) {
        eventos << "beforePost";
        d.setCampo("NOME", d.texto("NOME").toUpper());
    };
    ds->afterPost = [&](ClientDataset&) { eventos << "afterPost"; };
    QStringList instrucoes;
    con->observador = [&](const QString& sql) { instrucoes << sql; };
    ds->append();
    ds->setCampo("CODIGO_BANCO", 341);
    ds->setCampo("NOME", "itau");
    ds->setCampo("NOME_AGENCIA", "não existe na tabela");
    ds->post();
    con->observador = nullptr;
    EXPECT_EQ(eventos, QStringList({"afterInsert", "beforePost", "afterPost"}));
    ASSERT_EQ(instrucoes.size(), 1);
    EXPECT_EQ(instrucoes[0],
              "INSERT INTO NORVA_FIN.BANCO (CODIGO_BANCO, NOME, DIGITO) VALUES (:p0, :p1, :p2)");
    EXPECT_EQ(valor("SELECT NOME FROM NORVA_FIN.BANCO WHERE CODIGO_BANCO = 341").toString(), "ITAU");
    // The new row stays in memory as a third row, keeping the value typed into the read-only
    // field.
    EXPECT_EQ(ds->rowCount(), 3);
    EXPECT_EQ(ds->texto("NOME_AGENCIA"), "não existe na tabela");
    EXPECT_EQ(ds->estado(), ClientDataset::Estado::Navegacao);
}

// Writing the same value produces no statement; a null is written as a change, and the read-only
// field is left out of the UPDATE.
TEST_P(ClientDatasetBanco, AlteracaoGravaSoOQueMudou) {
    auto ds = abrirBancos();
    QStringList instrucoes;
    con->observador = [&](const QString& sql) { instrucoes << sql; };
    ds->edit();
    ds->setCampo("NOME", "BRASIL"); // same value: nothing to write
    ds->post();
    EXPECT_TRUE(instrucoes.isEmpty());
    ds->edit();
    ds->setCampo("DIGITO", QVariant());
    ds->setCampo("NOME_AGENCIA", "X");
    ds->post();
    con->observador = nullptr;
    ASSERT_EQ(instrucoes.size(), 1);
    EXPECT_EQ(instrucoes[0], "UPDATE NORVA_FIN.BANCO SET DIGITO = :p0 WHERE CODIGO_BANCO = :k0");
    EXPECT_TRUE(valor("SELECT DIGITO FROM NORVA_FIN.BANCO WHERE CODIGO_BANCO = 1").isNull());
    EXPECT_EQ(valor("SELECT NOME FROM NORVA_FIN.BANCO WHERE CODIGO_BANCO = 1").toString(), "BRASIL");
}

// Two refusals from the table: a duplicate key on insert and a null name on edit. Each throws
// ErroBanco, returns to navigation and skips afterPost.
TEST_P(ClientDatasetBanco, GravacaoQueFalhaDeixaALinhaComoAntesDoPost) {
    auto ds = abrirBancos();
    int afterPost = 0;
    ds->afterPost = [&](ClientDataset&) { ++afterPost; };
    // An insert the table refuses (duplicate key): the row goes away.
    ds->append();
    ds->setCampo("CODIGO_BANCO", 237);
    ds->setCampo("NOME", "DUPLICADO");
    EXPECT_THROW(ds->post(), ErroBanco);
    EXPECT_EQ(ds->rowCount(), 2);
    EXPECT_EQ(ds->estado(), ClientDataset::Estado::Navegacao);
    // An edit the table refuses (NOT NULL): the old values come back.
    ds->first();
    ds->edit();
    ds->setCampo("NOME", QVariant());
    ds->setCampo("DIGITO", "7");
    EXPECT_THROW(ds->post(), ErroBanco);
    EXPECT_EQ(ds->estado(), ClientDataset::Estado::Navegacao);
    EXPECT_EQ(ds->texto("NOME"), "BRASIL");
    EXPECT_EQ(ds->texto("DIGITO"), "9");
    EXPECT_EQ(valor("SELECT DIGITO FROM NORVA_FIN.BANCO WHERE CODIGO_BANCO = 1").toString(), "9");
    EXPECT_EQ(afterPost, 0);
    // A beforePost that refuses keeps the row pending.
    ds->beforePost = [](ClientDataset&) { throw Abort(); };
    ds->edit();
    ds->setCampo("DIGITO", "5");
    EXPECT_THROW(ds->post(), Abort);
    EXPECT_EQ(ds->estado(), ClientDataset::Estado::Edicao);
    ds->cancel();
    EXPECT_EQ(ds->texto("DIGITO"), "9");
}

// remove deletes row 1 at once, leaving bank 237 as the current row; when that row was already
// removed elsewhere, remove throws and keeps it.
TEST_P(ClientDatasetBanco, ExclusaoGravaNaHoraESeFalharALinhaFica) {
    auto ds = abrirBancos();
    int afterDelete = 0;
    ds->afterDelete = [&](ClientDataset&) { ++afterDelete; };
    ds->remove();
    EXPECT_EQ(ds->rowCount(), 1);
    EXPECT_EQ(afterDelete, 1);
    EXPECT_TRUE(valor("SELECT COUNT(*) FROM NORVA_FIN.BANCO WHERE CODIGO_BANCO = 1").toInt() == 0);
    // Someone else removed the row: the delete finds nothing and says so.
    executar("DELETE FROM NORVA_FIN.BANCO WHERE CODIGO_BANCO = 237");
    EXPECT_THROW(ds->remove(), ErroBanco);
    EXPECT_EQ(ds->rowCount(), 1);
    EXPECT_EQ(afterDelete, 1);
}

TEST_P(ClientDatasetBanco, SairDeUmaLinhaPendenteGravaECancelarInsercaoRemove) {
    auto ds = abrirBancos();
    QList<std::pair<ClientDataset::Mudanca, int>> mudancas;
    const int id = ds->observar([&](ClientDataset::Mudanca m, int l) { mudancas.append({m, l}); });
    ds->edit();
    ds->setCampo("DIGITO", "8");
    // Moving off a row in edit posts it first, so the database holds the new digit.
    ds->next();
    EXPECT_EQ(valor("SELECT DIGITO FROM NORVA_FIN.BANCO WHERE CODIGO_BANCO = 1").toString(), "8");
    EXPECT_EQ(ds->linhaAtual(), 1);
    mudancas.clear();
    ds->append();
    EXPECT_EQ(ds->rowCount(), 3);
    // Cancelling an insert removes the appended row, reported to observers as removal of row index
    // 2.
    ds->cancel();
    EXPECT_EQ(ds->rowCount(), 2);
    ASSERT_FALSE(mudancas.isEmpty());
    EXPECT_EQ(mudancas.front().first, ClientDataset::Mudanca::LinhaInserida);
    EXPECT_TRUE(mudancas.contains(std::make_pair(ClientDataset::Mudanca::LinhaRemovida, 2)));
    ds->deixarDeObservar(id);
    // After cancel no edit or insert is pending, so setCampo throws.
    EXPECT_THROW(ds->setCampo("NOME", "X"), Erro);
}

// With posted rows not kept, the twenty inserts reach the table (2 + 20 = 22) while the dataset
// stays at its two loaded rows.
TEST_P(ClientDatasetBanco, SemManterLinhasGravadasAMemoriaNaoCresce) {
    auto ds = abrirBancos();
    ds->definirManterLinhasGravadas(false);
    for (int banco = 500; banco < 520; ++banco) {
        ds->append();
        ds->setCampo("CODIGO_BANCO", banco);
        ds->setCampo("NOME", QStringLiteral("BANCO %1").arg(banco));
        ds->post();
    }
    EXPECT_EQ(ds->rowCount(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NORVA_FIN.BANCO").toInt(), 22);
}

// Strings and date-times are converted to the field's type; empty strings and nulls become null
// for integer, number and date.
TEST(ClientDatasetConversao, ValoresTomamOTipoDoCampo) {
    EXPECT_EQ(ClientDataset::converter("2024-03-15", TipoCampo::Data).toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(ClientDataset::converter(QDateTime(QDate(2024, 3, 15), QTime(10, 0)), TipoCampo::Data).toDate(),
              QDate(2024, 3, 15));
    EXPECT_EQ(ClientDataset::converter("12.50", TipoCampo::Numero).toDouble(), 12.5);
    EXPECT_EQ(ClientDataset::converter(2.0, TipoCampo::Inteiro).toLongLong(), 2);
    EXPECT_EQ(ClientDataset::converter(7, TipoCampo::Texto).toString(), "7");
    for (TipoCampo t : {TipoCampo::Inteiro, TipoCampo::Numero, TipoCampo::Data}) {
        EXPECT_TRUE(ClientDataset::converter("", t).isNull());
        EXPECT_TRUE(ClientDataset::converter(QVariant(), t).isNull());
    }
    EXPECT_THROW(ClientDataset::converter("abc", TipoCampo::Numero), Erro);
    // An impossible date throws instead of being adjusted.
    EXPECT_THROW(ClientDataset::converter("31/02/2024", TipoCampo::Data), Erro);
}

// Runs every fixture test once for each engine.
INSTANCIAR_MOTORES(ClientDatasetBanco);

} // namespace
