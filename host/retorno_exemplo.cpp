// `cobranca retorno exemplo`: writes a Bradesco-layout CNAB 400 return that settles the open titles of
// an account, so the demo can show import and processing without a bank (or, for an account of the
// boleto service, what the stand-in service reads).
#include "comandos.h"

#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "text/windows1252.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>

namespace host {

namespace {

// Positions of the Bradesco return layout that the readers take (1-based, as the bank numbers them).
void em(QString& registro, int de, const QString& valor) {
    registro.replace(de - 1, valor.size(), valor);
}

QString zeros(qint64 v, int largura) {
    return QString::number(v).rightJustified(largura, u'0');
}

int executar(const QStringList& args) {
    const QString conta = opcao(args, "--conta");
    const QString saida = opcao(args, "--saida");
    const int limite = opcao(args, "--titulos", "20").toInt();
    if (conta.isEmpty() || saida.isEmpty()) {
        std::fprintf(stderr, "cobranca: informe --conta e --saida.\n");
        return 2;
    }
    const auto conexao = conexaoDoHost(args, QStringLiteral("HostRetornoExemplo"));
    cobranca::Conexao& c = *conexao;
    // A boleto-service account ("PM", "PA") names its own bank in the header (the others keep the
    // Bradesco header their reader expects) and only has bills the service registered, each with its
    // number.
    cobranca::Consulta contaCorrente(
        c, "SELECT A.CODIGO_BANCO, B.NOME, CC.TIPO_REMESSA FROM NORVA_FIN.CONTA_CORRENTE CC"
           "\nJOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"
           "\nJOIN NORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"
           "\nWHERE CC.SEQUENCIAL_CONTA_CORRENTE = :conta");
    contaCorrente.bind("conta", conta.toLongLong()).exec();
    if (!contaCorrente.next())
        throw cobranca::Erro(QStringLiteral("Conta corrente %1 não encontrada.").arg(conta));
    const qint64 codigoBanco = contaCorrente.valor("CODIGO_BANCO").toLongLong();
    const QString nomeBanco = contaCorrente.texto("NOME").toUpper();
    const QString tipoRemessa = contaCorrente.texto("TIPO_REMESSA").trimmed();
    const bool servicoBoleto = tipoRemessa == u"PM" || tipoRemessa == u"PA";
    cobranca::Consulta q(c, "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO_BANCO, " +
                                c.dialeto().rotina("NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO") +
                                "(T.SEQUENCIAL_TITULO_RECEBER) AS ABERTO"
                                "\nFROM NORVA_FIN.TITULO_RECEBER T"
                                "\nWHERE T.SEQUENCIAL_CONTA_CORRENTE = :conta AND T.DATA_BAIXA IS NULL"
                                "\nORDER BY T.SEQUENCIAL_TITULO_RECEBER");
    q.bind("conta", conta.toLongLong()).exec();

    const QString hoje = QDate::currentDate().toString("ddMMyy");
    QByteArray bytes;
    auto gravar = [&](QString registro) {
        bytes += cobranca::paraWindows1252(registro.leftJustified(400, u' ').left(400));
        bytes += "\r\n";
    };
    QString cabecalho(400, u' ');
    em(cabecalho, 1, "02RETORNO01COBRANCA");
    em(cabecalho, 77,
       servicoBoleto ? zeros(codigoBanco, 3) + nomeBanco.left(15) : QStringLiteral("237BRADESCO"));
    em(cabecalho, 95, hoje);
    em(cabecalho, 395, zeros(1, 6));
    gravar(cabecalho);
    int linha = 1;
    while (q.next() && linha <= limite) {
        const double aberto = q.valor("ABERTO").toDouble();
        if (aberto <= 0) continue;
        QString nossoNumero = q.texto("NUMERO_TITULO_BANCO");
        nossoNumero.remove(QRegularExpression("[^0-9]"));
        if (servicoBoleto && nossoNumero.isEmpty()) continue;
        QString d(400, u' ');
        em(d, 1, "1");
        em(d, 38, zeros(conta.toLongLong(), 10));
        em(d, 48, zeros(q.valor("SEQUENCIAL_TITULO_RECEBER").toLongLong(), 15));
        em(d, 71, nossoNumero.rightJustified(12, u'0').right(12));
        em(d, 109, "06" + hoje);
        em(d, 153, zeros(std::llround(aberto * 100), 13));
        em(d, 176, QString(26, u'0'));
        em(d, 254, zeros(std::llround(aberto * 100), 13));
        em(d, 296, hoje);
        em(d, 319, "00");
        em(d, 395, zeros(++linha, 6));
        gravar(d);
    }
    QString trailer(400, u' ');
    em(trailer, 1, "9201" + (servicoBoleto ? zeros(codigoBanco, 3) : QStringLiteral("237")));
    em(trailer, 395, zeros(linha + 1, 6));
    gravar(trailer);

    QFile f(saida);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw cobranca::Erro(QStringLiteral("Não foi possível gravar %1: %2").arg(saida, f.errorString()));
    std::printf("Arquivo %s: %d títulos liquidados (ocorrência 06).\n", qUtf8Printable(saida), linha - 1);
    return 0;
}

} // namespace

REGISTRAR_COMANDO("retorno exemplo", "gera um arquivo retorno Bradesco que liquida os títulos de uma conta",
                  "--conta C --saida ARQ [--titulos N] [--servidor S] [--empresa N]\n\n"
                  "Grava um retorno CNAB 400 no leiaute Bradesco com a ocorrência 06 (liquidação)\n"
                  "para até N (padrão 20) títulos em aberto da conta, pelo valor em aberto.\n"
                  "Conta do PlugBoleto (PM, PA): só os títulos com nosso número, e o arquivo serve\n"
                  "ao serviço simulado (cobranca servico-boleto).\n"
                  "Serve para demonstrar a importação e o processamento sem um banco.",
                  executar);

} // namespace host
