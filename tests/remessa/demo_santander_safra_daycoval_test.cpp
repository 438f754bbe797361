// The Santander, Safra and Daycoval writers over the host's remittance dataset of the demonstration
// accounts, on every engine: every record 400 characters and CR LF, the record types in order and the
// numbering each writer promises.
#include "apoio_remessa.h"
#include "db/remessa_consulta.h"
#include "session/consulta.h"
#include "support/banco_teste.h"

using namespace cobranca;

namespace {

class RemessaDemonstracao : public teste::BancoTeste {
protected:
    void SetUp() override {
        // Each engine gets a fresh installation with generated data and 120 titles, then a
        // connection to it.
        inst = teste::criarInstalacao(motor(), {.gerar = true, .titulos = 120});
        con = teste::conectar(inst);
    }
    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
};

// Overrides three virtuals so that a writer reads the dataset opened here, sees the CNAB 400
// layout index and writes to the path in arquivo.
struct Janela : TF_ArquivoRemessaDetalhe {
    db::RemessaCnab400 dados;
    QString arquivo;
    DataSetRemessa& qryRemessaCNAB400() override { return dados; }
    int rgLayoutItemIndex() const override { return LayoutCnab400; }
    QString NomeArquivoRemessa() const override { return arquivo; }
};

TEST_P(RemessaDemonstracao, EscritoresDasContasDeDemonstracao) {
    const struct {
        int conta;
        const char* escritorDaConta;
        const char* banco; // header 77–
        std::vector<const char*> variantes;
    } contas[] = {
        {5, "ex_gera_remessa_cobranca_santander", "033SANTANDER", {"santander", "santanderV2_0", "banespa"}},
        {14, "ex_gera_remessa_cobranca_safra", "422BANCO SAFRA", {"safra", "safrav1", "safrav2", "safrav3"}},
        {15,
         "ex_gera_remessa_cobranca_daycoval",
         "707DAYCOVAL SA",
         {"daycoval", "daycovalv1", "daycoval_102018", "daycovalv2"}},
    };
    QTemporaryDir pasta;
    for (const auto& k : contas) {
        const db::ContaRemessa conta = db::lerContaRemessa(*con, k.conta);
        EXPECT_EQ(conta.escritor, k.escritorDaConta);
        int linhas = 0;
        const qint64 remessa = db::prepararRemessa(*con, conta, &linhas);
        // The row count comes back through the pointer. An account with no rows ends the test,
        // since the count checks below would prove nothing.
        ASSERT_GT(linhas, 0) << k.conta;
        Janela janela;
        janela.dados.abrir(*con, conta.banco, remessa);
        // The non-null NOTA_SAIDA values over the whole dataset give the number of type-4 records
        // a Daycoval writer must add.
        const int colunaNota = janela.dados.indiceColuna(u"NOTA_SAIDA");
        int notas = 0;
        for (janela.dados.first(); !janela.dados.eof(); janela.dados.next())
            notas += !janela.dados.nulo(colunaNota);
        for (const char* variante : k.variantes) {
            SCOPED_TRACE(variante);
            janela.arquivo = pasta.filePath(QStringLiteral("%1.REM").arg(QLatin1String(variante)));
            TF_ArquivoRemessaDetalhe* p = &janela;
            // The writer is looked up by variant name and handed the address of a base-class
            // pointer to the window.
            remessa::escritorRemessa(QString::fromLatin1(variante))(&p);
            QFile f(janela.arquivo);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            ASSERT_TRUE(bytes.endsWith("\r\n"));
            // Splitting on '\n' leaves each record with its '\r', so a 400-character record
            // measures 401.
            QList<QByteArray> registros = bytes.split('\n');
            registros.removeLast(); // what follows the last line end
            QByteArray tipos;
            for (const QByteArray& r : registros) {
                EXPECT_EQ(r.size(), 401); // and the CR
                tipos += r.left(1);
            }
            // mid(76) starts at position 77, where the header carries the bank code and name, such
            // as "033SANTANDER".
            EXPECT_TRUE(registros[0].mid(76).startsWith(k.banco)) << registros[0].mid(76, 18).constData();
            ASSERT_TRUE(tipos.startsWith('0') && tipos.endsWith('9')) << tipos.constData();
            // One type-1 record for each dataset row, whatever other records a variant inserts.
            EXPECT_EQ(tipos.count('1'), linhas);
            // Account 15 uses the Daycoval writers, the only ones here checked for invoice
            // records.
            if (k.conta == 15) {
                EXPECT_EQ(tipos.count('4'), notas);
            }
            // Every record numbered in turn, whichever way the writer numbers.
            for (int i = 0; i < registros.size(); ++i)
                EXPECT_EQ(registros[i].mid(394, 6), QByteArray::number(i + 1).rightJustified(6, '0'))
                    << i << " " << tipos.constData();
        }
    }
}

// Runs the suite once for each engine.
INSTANCIAR_MOTORES(RemessaDemonstracao);

} // namespace
