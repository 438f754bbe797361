// The host's remittance dataset on the test installation, on every engine: the formats the writers
// expect, worked out here from the installation's own rows, and a writer run over it.
#include "apoio_remessa.h"
#include "db/nosso_numero.h"
#include "db/remessa_consulta.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "support/banco_teste.h"

#include <QDate>
#include <cmath>

using namespace cobranca;

namespace {

// Fixture run once per database engine. Each test gets a fresh installation with generated data
// and 320 receivable titles, plus a connection to it.
class RemessaDoBanco : public teste::BancoTeste {
protected:
    void SetUp() override {
        inst = teste::criarInstalacao(motor(), {.gerar = true, .titulos = 320});
        con = teste::conectar(inst);
    }

    // Looks a column up by name, fails the test when the dataset lacks it, and returns its text
    // for the current row.
    QString texto(DataSetRemessa& d, const char* coluna) {
        const int i = d.indiceColuna(QString::fromLatin1(coluna));
        EXPECT_GE(i, 0) << coluna;
        return d.texto(i).toString();
    }

    teste::Instalacao inst;
    std::unique_ptr<Conexao> con;
};

// One receivable title as stored, read back to work out the values the dataset should show.
struct Titulo {
    qint64 chave;
    QDate vencimento;
    double valor;
    double multa;
    QString numeroBanco;
    QString documentoCliente;
};

// Reads the title's due date, amount, fine, bank number and its client's CPF or CNPJ by key; the
// row must exist.
Titulo titulo(Conexao& c, qint64 chave) {
    Consulta q(
        c,
        "SELECT t.DATA_VENCIMENTO, t.VALOR, t.MULTA, t.NUMERO_TITULO_BANCO, cl.CPF_CNPJ"
        " FROM NORVA_FIN.TITULO_RECEBER t JOIN NORVA_FIN.CLIENTE cl ON cl.CODIGO_CLIENTE = t.CODIGO_CLIENTE"
        " WHERE t.SEQUENCIAL_TITULO_RECEBER = :chave");
    q.bind("chave", chave).exec();
    EXPECT_TRUE(q.next());
    return {chave,
            paraData(q.valor(0)),
            q.valor(1).toDouble(),
            q.valor(2).toDouble(),
            q.valor(3).toString(),
            q.valor(4).toString()};
}

// Amount in cents, zero-padded to 13 digits: 150.75 gives 0000000015075. llround rounds the
// product, so 0.29, whose product falls just under 29 in binary, still gives 29.
QString digitos13(double v) {
    return QString::number(std::llround(v * 100)).rightJustified(13, u'0');
}

TEST_P(RemessaDoBanco, RemessaDoBradescoNosFormatosDosEscritores) {
    db::RemessaCnab400 d;
    // Bank 237, remittance 1 of the installation.
    d.abrir(*con, 237, 1);
    // Seven approved instructions; the eighth waits for approval.
    ASSERT_EQ(d.linhas(), 7);
    int linha = 0;
    QStringList movimentos;
    for (d.first(); !d.eof(); d.next(), ++linha) {
        SCOPED_TRACE(linha);
        const Titulo t = titulo(*con, texto(d, "SEQUENCIAL_TITULO_RECEBER").toLongLong());
        EXPECT_EQ(texto(d, "SEQUENCIAL_LINHA"), QString::number(linha + 2).rightJustified(6, u'0'));
        EXPECT_EQ(texto(d, "TOTAL_LINHAS"), "000009");
        EXPECT_EQ(texto(d, "QTD_TITULOS"), "7");
        EXPECT_EQ(texto(d, "NUMERO_REMESSA"), "1");
        EXPECT_EQ(texto(d, "DATA_REMESSA"), "151226");
        EXPECT_EQ(texto(d, "DATA_HORA_REMESSA_240"), "15122026083000");
        EXPECT_EQ(texto(d, "CODIGO_EMPRESA_BANCO"), "4567890");
        EXPECT_EQ(texto(d, "PREFIXO_AGENCIA"), "1234");
        EXPECT_EQ(texto(d, "CONTA_CORRENTE"), "12345");
        EXPECT_EQ(texto(d, "CARTEIRA_IMPRESSAO"), "09");
        EXPECT_EQ(texto(d, "TIPO_INSCRICAO_EMPRESA"), "02");
        EXPECT_EQ(texto(d, "INSCRICAO_EMPRESA").size(), 14);
        // Ten fixed characters followed by the title key padded to 15 digits.
        EXPECT_EQ(texto(d, "SEU_NUMERO"), "0000000001" + QString::number(t.chave).rightJustified(15, u'0'));
        EXPECT_EQ(texto(d, "VALOR"), digitos13(t.valor));
        EXPECT_EQ(texto(d, "CPF_CNPJ_CLIENTE"), db::nosso_numero::digitos(t.documentoCliente));
        EXPECT_EQ(texto(d, "NOSSO_NUMERO"), db::nosso_numero::bradesco("09", t.numeroBanco));
        EXPECT_EQ(texto(d, "NOSSO_NUMERO_BRADESCO"), db::nosso_numero::bradesco("09", t.numeroBanco));
        EXPECT_EQ(texto(d, "DATA_MULTA").size(), 6);
        // Fine flag 0200 when the title has a fine, else 0000.
        EXPECT_EQ(texto(d, "PORCENTAGEM_MULTA_CHAR"), t.multa > 0 ? "0200" : "0000");
        // The formatted address must fit in 25 characters, and the observation must stay on one
        // line.
        EXPECT_FALSE(texto(d, "ENDERECO_CLIENTE_FORMATADO").size() > 25);
        EXPECT_FALSE(texto(d, "OBSERVACAO").contains(u'\n'));
        movimentos << texto(d, "CODIGO_INSTRUCAO_COBRANCA");
        const QString vencimento = texto(d, "DATA_VENCIMENTO");
        if (linha == 5) { // the rebate of 10.00 is the title's only instruction here
            EXPECT_EQ(texto(d, "VALOR_ABATIMENTO"), "0000000001000");
            EXPECT_EQ(texto(d, "POSSUE_APENAS_INST_ABATIMENTO"), "1");
        } else {
            EXPECT_EQ(texto(d, "VALOR_ABATIMENTO"), "0000000000000");
            EXPECT_EQ(texto(d, "POSSUE_APENAS_INST_ABATIMENTO"), "0");
        }
        // A due-date change carries the new date.
        EXPECT_EQ(vencimento, (linha == 6 ? t.vencimento.addDays(15) : t.vencimento).toString("ddMMyy"));
    }
    // Five entries with code 1, then row 5's rebate as 4 and row 6's due-date change as 6.
    EXPECT_EQ(movimentos, QStringList({"1", "1", "1", "1", "1", "4", "6"}));
    // Back to the first row for the trailer, and on again from there.
    d.first();
    // first() after the loop reached eof must restore row 0 along with its line number.
    EXPECT_EQ(texto(d, "SEQUENCIAL_LINHA"), "000002");
    d.next();
    // next() from the rewound row goes on to row 1's number.
    EXPECT_EQ(texto(d, "SEQUENCIAL_LINHA"), "000003");
}

TEST_P(RemessaDoBanco, BancoDoBrasilComConvenioDeSeteDigitos) {
    db::RemessaCnab400 d;
    // Bank 1, remittance 2.
    d.abrir(*con, 1, 2);
    ASSERT_EQ(d.linhas(), 7);
    const Titulo t = titulo(*con, texto(d, "SEQUENCIAL_TITULO_RECEBER").toLongLong());
    // Built from the bank number and the seven-digit agreement, 17 characters in all.
    EXPECT_EQ(texto(d, "NOSSO_NUMERO"), db::nosso_numero::brasil(t.numeroBanco, 7));
    EXPECT_EQ(texto(d, "NOSSO_NUMERO").size(), 17);
    EXPECT_EQ(texto(d, "CODIGO_EMPRESA_BANCO"), "1234567");
    EXPECT_EQ(texto(d, "VARIACAO_CARTEIRA"), "019");
    EXPECT_EQ(texto(d, "DIAS_PROTESTO"), "5");
    // The Bradesco-only column stays null for another bank.
    EXPECT_TRUE(d.nulo(d.indiceColuna(u"NOSSO_NUMERO_BRADESCO")));
}

TEST_P(RemessaDoBanco, EscritorSobreAConsulta) {
    QTemporaryDir pasta;
    // Implements the writers' window interface with the dataset, layout item, output file name and
    // the type-7 address query.
    struct Janela : TF_ArquivoRemessaDetalhe {
        explicit Janela(Conexao& c) : registro7(c) {}
        db::RemessaCnab400 dados;
        db::ConsultaEnderecoDocumento registro7;
        QString arquivo;
        DataSetRemessa& qryRemessaCNAB400() override { return dados; }
        int rgLayoutItemIndex() const override { return LayoutCnab400; }
        QString NomeArquivoRemessa() const override { return arquivo; }
        cobranca::ConsultaRemessa& Q_BradescoRegistro7() override { return registro7; }
    } janela(*con);
    janela.dados.abrir(*con, 237, 1);
    janela.arquivo = pasta.filePath("CB1512.REM");
    // The account shows no guarantor, so the type-7 group looks up the company itself and adds its
    // address after every detail.
    for (const auto& [escritor, total] : {std::pair{"bradesco", 9}, {"bradesco_sacador_registro7", 16}}) {
        TF_ArquivoRemessaDetalhe* p = &janela;
        // escritorRemessa looks a writer up by name, and the result is called with the address of
        // the window pointer.
        remessa::escritorRemessa(QString::fromLatin1(escritor))(&p);
        QFile f(janela.arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> registros = f.readAll().split('\n');
        ASSERT_EQ(registros.size(), total + 1) << escritor; // and what follows the last line end
        for (int i = 0; i < total; ++i) {
            EXPECT_EQ(registros[i].size(), 401) << escritor << " " << i; // 400 and the CR
            // The six characters before the CR are the record's sequence, from 000001 upward.
            EXPECT_EQ(registros[i].right(7).left(6), QByteArray::number(i + 1).rightJustified(6, '0'));
        }
        // With type-7 records, header, seven details each followed by its type-7 record, and
        // trailer make 16. The third record is the first type-7 one and starts with the company's
        // address in a one-byte encoding.
        if (total == 16) {
            EXPECT_TRUE(registros[2].startsWith("7Avenida S\xE3o Jo\xE3o, 1500 - Centro"));
        }
    }
}

// The Itaú demo account: a new remittance of its open titles written in both of the reference's forms.
TEST_P(RemessaDoBanco, ItauDaContaDeDemonstracao) {
    // Account 3 names its own writer, and prepararRemessa makes a new remittance of its open
    // titles and reports the line count.
    const db::ContaRemessa conta = db::lerContaRemessa(*con, 3);
    EXPECT_EQ(conta.escritor, "ex_gera_remessa_cobranca_itau_jan00");
    int linhas = 0;
    const qint64 remessa = db::prepararRemessa(*con, conta, &linhas);
    ASSERT_GT(linhas, 0);
    QTemporaryDir pasta;
    struct Janela : TF_ArquivoRemessaDetalhe {
        db::RemessaCnab400 dados;
        QString arquivo;
        int layout = LayoutCnab400;
        DataSetRemessa& qryRemessaCNAB400() override { return dados; }
        int rgLayoutItemIndex() const override { return layout; }
        QString NomeArquivoRemessa() const override { return arquivo; }
    } janela;
    janela.dados.abrir(*con, 341, remessa);
    EXPECT_EQ(janela.dados.parametro(u"CODIGO_BANCO"), "341");
    janela.arquivo = pasta.filePath("IT1512.REM");
    // The same dataset is written as layout items LayoutCnab400 and LayoutCnab444, with records of
    // 400 or 444 characters.
    for (const auto& [item, comprimento] : {std::pair{LayoutCnab400, 400}, {LayoutCnab444, 444}}) {
        janela.layout = item;
        TF_ArquivoRemessaDetalhe* p = &janela;
        remessa::escritorRemessa(conta.escritor)(&p);
        QFile f(janela.arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> registros = f.readAll().split('\n');
        ASSERT_EQ(registros.size(), linhas + 3) << item; // header, details, trailer, and after the last end
        for (int i = 0; i < linhas + 2; ++i) {
            EXPECT_EQ(registros[i].size(), comprimento + 1) << item << " " << i; // and the CR
            EXPECT_EQ(registros[i].right(7).left(6), QByteArray::number(i + 1).rightJustified(6, '0'));
        }
        // Positions 77–79 of the header carry the bank, 341.
        EXPECT_EQ(registros[0].mid(76, 3), "341");
    }
}

TEST_P(RemessaDoBanco, EnderecoPorDocumento) {
    // Looks an address up by CNPJ; the company's own CNPJ, read from the installation, must find a
    // row.
    db::ConsultaEnderecoDocumento q(*con);
    Consulta e(*con, "SELECT CNPJ_CPF FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
    e.exec();
    ASSERT_TRUE(e.next());
    q.setParametro("CNPJ", e.valor(0).toString());
    q.open();
    ASSERT_FALSE(q.eof());
    const auto valor = [&q](const char* c) {
        return q.texto(q.indiceColuna(QString::fromLatin1(c))).toString();
    };
    // Address and city come padded with blanks to 45 and 20 characters.
    EXPECT_EQ(valor("endereco"), QStringLiteral("Avenida São João, 1500 - Centro").leftJustified(45));
    EXPECT_EQ(valor("cep"), "01035000");
    EXPECT_EQ(valor("cidade"), QStringLiteral("São Paulo").leftJustified(20));
    EXPECT_EQ(valor("uf"), "SP");
    q.close();
    q.setParametro("CNPJ", "00000000000000");
    q.open();
    EXPECT_TRUE(q.eof());
}

TEST_P(RemessaDoBanco, NovaRemessaComOsTitulosEmAberto) {
    const db::ContaRemessa conta = db::lerContaRemessa(*con, 1);
    EXPECT_EQ(conta.escritor, "ex_gera_remessa_cobranca_bradesco");
    // Account 1's writer and bank are Bradesco's, 237.
    EXPECT_EQ(conta.banco, 237);
    int linhas = 0;
    const qint64 remessa = db::prepararRemessa(*con, conta, &linhas);
    EXPECT_GT(linhas, 0);
    // The new remittance is the account's latest open one, and the dataset over it has as many
    // rows as prepararRemessa reported.
    EXPECT_EQ(db::ultimaRemessaAberta(*con, 1), remessa);
    db::RemessaCnab400 d;
    d.abrir(*con, 237, remessa);
    EXPECT_EQ(d.linhas(), linhas);
    // The generated installation's remittance 1 comes first, so the new one is numbered 2.
    EXPECT_EQ(texto(d, "NUMERO_REMESSA"), "2");
    // Every open title now waits in a remittance: a second one finds nothing.
    int outra = -1;
    db::prepararRemessa(*con, db::lerContaRemessa(*con, 1), &outra);
    EXPECT_EQ(outra, 0);
    // An account key with no row throws Erro.
    EXPECT_THROW(db::lerContaRemessa(*con, 999), Erro);
}

// The account's writer when it has one, else its bank's: a blank one is none.
TEST_P(RemessaDoBanco, EscritorEmBrancoDaContaFicaComODoBanco) {
    // Both an empty and a blank-only writer name on account 1 fall back to the bank's Bradesco
    // writer.
    for (const char* valor : {"", "   "}) {
        Consulta u(*con, "UPDATE NORVA_FIN.CONTA_CORRENTE SET REMESSA_COBRANCA_ELETRONICA = :v"
                         " WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
        u.bind("v", QString::fromLatin1(valor)).exec();
        EXPECT_EQ(db::lerContaRemessa(*con, 1).escritor, "ex_gera_remessa_cobranca_bradesco") << valor;
    }
    Consulta u(*con, "UPDATE NORVA_FIN.CONTA_CORRENTE SET REMESSA_COBRANCA_ELETRONICA = 'BRADESCO_SACADOR'"
                     " WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
    u.exec();
    // A non-blank name is taken as stored, case included.
    EXPECT_EQ(db::lerContaRemessa(*con, 1).escritor, "BRADESCO_SACADOR");
}

// What a payer's text or a title's amount could do to the bank's file: control characters go out as
// blanks (a line break would split the record); a negative amount refuses the job, naming the title.
TEST_P(RemessaDoBanco, TextosComControlesEValorNegativo) {
    const db::ContaRemessa conta = db::lerContaRemessa(*con, 1);
    int linhas = 0;
    const qint64 remessa = db::prepararRemessa(*con, conta, &linhas);
    ASSERT_GT(linhas, 0);
    // Carriage return, line feed, tab, 0x01, DEL and U+0085 each become one blank. So CR LF gives
    // two blanks between JOSE and DA, and the three controls before FIM give three.
    const QString nome = QStringLiteral("JOSE\r\nDA\tSILVA\x01\x7f\u0085FIM");
    // Every client is renamed, so whichever title the dataset lists carries the name.
    Consulta u(*con, "UPDATE NORVA_FIN.CLIENTE SET RAZAO_SOCIAL = :nome");
    u.bind("nome", nome).exec();
    db::RemessaCnab400 d;
    d.abrir(*con, 237, remessa);
    EXPECT_EQ(texto(d, "RAZAO_SOCIAL_CLIENTE"), "JOSE  DA SILVA   FIM");

    // Makes the remittance's lowest-keyed title negative. Opening must then throw with the amount
    // shown with a decimal comma, and reaching the next line fails the test.
    Consulta v(*con, "UPDATE NORVA_FIN.TITULO_RECEBER SET VALOR = -150.75 WHERE SEQUENCIAL_TITULO_RECEBER ="
                     " (SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM NORVA_FIN.INSTRUCAO_TITULO"
                     " WHERE SEQUENCIAL_REMESSA = :remessa)");
    v.bind("remessa", remessa).exec();
    db::RemessaCnab400 negativa;
    try {
        negativa.abrir(*con, 237, remessa);
        ADD_FAILURE() << "gerou com valor negativo";
    } catch (const Erro& e) {
        EXPECT_TRUE(
            e.mensagem().contains(QStringLiteral("tem valor negativo (-150,75): a remessa não foi gerada.")))
            << e.mensagem().toStdString();
    }
}

INSTANCIAR_MOTORES(RemessaDoBanco);

} // namespace
