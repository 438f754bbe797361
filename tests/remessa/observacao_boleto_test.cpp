// MontaObservacaoDoBanco on the test installation, on every engine: the bank's template filled from the
// title's invoice (NORVA_MAT), order (NORVA_VEN), customer and agent; a look-up that fails leaves its
// place-holder and says so.
#include "remessa/servicos.h"
#include "session/consulta.h"
#include "support/banco_teste.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace cobranca;
using namespace cobranca::remessa;

namespace {

class ObservacaoDoBanco : public teste::BancoTeste {
protected:
    void SetUp() override {
        inst = teste::criarInstalacao(motor());
        con = teste::conectar(inst);
        executar("INSERT INTO NORVA_FIN.BANCO (CODIGO_BANCO, NOME, OBSERVACAO_BOLETO) VALUES (104, 'CAIXA', "
                 "'NF <numero nota> PED <numero pedido> CLI <codigo cliente> REP <codigo agente>.<valor "
                 "abatimento>')");
        // Title 1: invoice, no order, no agent. Title 2: order and agent, no documents relation for the
        // invoice. Title 3: no relation at all.
        executar(
            "INSERT INTO NORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SERIE) VALUES (10, 12345, "
            "'1')");
        executar("INSERT INTO NORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO) VALUES (20, 678)");
        for (const char* sql : {"(1, 1, 10, NULL)", "(2, 2, NULL, 20)"})
            executar(QStringLiteral("INSERT INTO NORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO, "
                                    "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) "
                                    "VALUES %1")
                         .arg(QLatin1String(sql)));
        for (const char* valores : {"1, 77, NULL", "2, 78, 5", "3, 79, 6"})
            executar(QStringLiteral("INSERT INTO NORVA_FIN.TITULO_RECEBER (NUMERO_TITULO, CODIGO_EMPRESA, "
                                    "CODIGO_EMPRESA_LOCAL, VALOR, SEQUENCIAL_TITULO_RECEBER, CODIGO_CLIENTE, "
                                    "CODIGO_REPRESENTANTE) VALUES ('T', 1, 1, 10, %1)")
                         .arg(QLatin1String(valores)));
        servicos = servicosDaConexao(*con);
    }
    void executar(const QString& sql) { Consulta(*con, sql).exec(); }

    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
    std::shared_ptr<ServicosRemessa> servicos;
};

TEST_P(ObservacaoDoBanco, LugaresPreenchidosPelosDocumentosDoTitulo) {
    const struct {
        qint64 titulo;
        double abatimento;
        const char* texto;
    } casos[] = {
        {1, 1234.5, "NF 12345 PED  CLI 77 REP . Conceder Abatimento de 1.234,50 sobre o Valor do Título"},
        {2, 0, "NF  PED 678 CLI 78 REP 5."},
        {3, -1, "NF  PED  CLI 79 REP 6."},
        {4, 0, "NF  PED  CLI  REP ."},
    };
    for (const auto& c : casos) {
        const ServicosRemessa::Observacao o = servicos->observacaoBoleto(104, c.titulo, c.abatimento);
        EXPECT_EQ(o.texto, QString::fromUtf8(c.texto)) << c.titulo;
        EXPECT_TRUE(o.falha.isEmpty()) << o.falha.toStdString();
    }
    // A bank without a row has no observation, and that is no failure.
    const ServicosRemessa::Observacao o = servicos->observacaoBoleto(999, 1, 0);
    EXPECT_TRUE(o.texto.isEmpty());
    EXPECT_TRUE(o.falha.isEmpty());
}

// The order look-up fails (its table is gone): its place-holder stays, the others are filled, and the
// failure is told.
TEST_P(ObservacaoDoBanco, ConsultaQueFalhaDeixaOLugarEAvisa) {
    QSqlQuery q(con->db());
    ASSERT_TRUE(q.exec("DROP TABLE NORVA_VEN.PEDIDO"));
    const ServicosRemessa::Observacao o = servicos->observacaoBoleto(104, 2, 0);
    EXPECT_EQ(o.texto, "NF  PED <numero pedido> CLI 78 REP 5.");
    EXPECT_FALSE(o.falha.isEmpty());
}

INSTANCIAR_MOTORES(ObservacaoDoBanco);

} // namespace
