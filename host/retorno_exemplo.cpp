// `cobranca retorno exemplo`: writes a return that settles the open titles of an account, in the layout its
// reader takes (a CNAB 400 of Bradesco or Banco do Brasil, or CNAB 240 for an account whose reader reads
// its layout item so), so the demo can show import and processing without a bank (or, for an account of
// the boleto service, the Bradesco layout the stand-in reads).
#include "comandos.h"

#include "retorno/leitor_cnab240.h"
#include "retorno/leitor_cnab400.h"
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

void em(QString& registro, int de, const QString& valor) {
    registro.replace(de - 1, valor.size(), valor);
}

QString zeros(qint64 v, int largura) {
    return QString::number(v).rightJustified(largura, u'0');
}

using cobranca::retorno::Campo;
using cobranca::retorno::Coluna;
using cobranca::retorno::Faixa;

// A field of the reader's layout, right-aligned in its positions (1-based, as the banks number them).
void campo(QString& registro, Faixa f, const QString& valor) {
    if (!f.existe()) return;
    const int largura = f.ate - f.de + 1;
    em(registro, f.de, valor.rightJustified(largura, u'0').right(largura));
}

// A title the example settles: its keys, its number at the bank and the amount still open, in cents.
struct TituloExemplo {
    QString chave, nossoNumero, centavos;
};

// A CNAB 240 return of one lot: a T and a U for each title, in the positions of the reader's fields.
QByteArray retorno240(const cobranca::retorno::DescritorCnab240& d, int banco, int item, const QString& conta,
                      const QList<TituloExemplo>& titulos) {
    const auto [camposT, camposU] = d.campos(banco, item);
    auto faixa = [](const std::vector<Campo>& campos, Coluna c) {
        for (const Campo& x : campos)
            if (x.coluna == c) return Faixa{x.de, x.ate};
        return Faixa{};
    };
    const QString codigo = zeros(banco, 3);
    const QString hoje = QDate::currentDate().toString("ddMMyyyy");
    QByteArray bytes;
    auto gravar = [&](QString registro, const char* lote, const char* tipo) {
        em(registro, 1, codigo);
        em(registro, 4, QLatin1String(lote));
        em(registro, 8, QLatin1String(tipo));
        bytes += cobranca::paraWindows1252(registro.left(240));
        bytes += "\r\n";
    };
    QString cabecalho(240, u' ');
    em(cabecalho, 143, "2" + hoje);
    gravar(cabecalho, "0000", "0");
    QString lote(240, u' ');
    em(lote, 9, "T01");
    em(lote, 200, hoje);
    gravar(lote, "0001", "1");
    int sequencia = 0;
    for (const TituloExemplo& t : titulos) {
        QString segmentoT(240, u' ');
        em(segmentoT, 9, zeros(++sequencia, 5) + "T 06");
        campo(segmentoT, faixa(camposT, Coluna::ChaveConta), conta);
        campo(segmentoT, faixa(camposT, Coluna::ChaveTitulo), t.chave);
        campo(segmentoT, faixa(camposT, Coluna::NOSSO_NUMERO), t.nossoNumero);
        gravar(segmentoT, "0001", "3");
        QString segmentoU(240, u' ');
        em(segmentoU, 9, zeros(++sequencia, 5) + "U 06");
        campo(segmentoU, faixa(camposU, Coluna::VALOR_PAGO), t.centavos);
        campo(segmentoU, faixa(camposU, Coluna::VALOR_DESPESA), QStringLiteral("0"));
        campo(segmentoU, faixa(camposU, Coluna::DATA_MOVIMENTO), hoje);
        campo(segmentoU, faixa(camposU, Coluna::DATA_CREDITO), hoje);
        gravar(segmentoU, "0001", "3");
    }
    QString trailerLote(240, u' ');
    em(trailerLote, 18, zeros(sequencia + 2, 6));
    gravar(trailerLote, "0001", "5");
    QString trailer(240, u' ');
    em(trailer, 18, zeros(1, 6) + zeros(sequencia + 4, 6));
    gravar(trailer, "9999", "9");
    return bytes;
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
        c, "SELECT A.CODIGO_BANCO, B.NOME, CC.TIPO_REMESSA,"
           " COALESCE(NULLIF(TRIM(CC.RETORNO_COBRANCA_ELETRONICA), ''), B.RETORNO_COBRANCA_ELETRONICA) AS "
           "LEITOR,"
           " CC.LAYOUT_RETORNO"
           "\nFROM NORVA_FIN.CONTA_CORRENTE CC"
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
    const QString nomeLeitor = contaCorrente.texto("LEITOR").trimmed();
    const auto* leitor = cobranca::retorno::leitorCnab400(
        servicoBoleto ? QStringLiteral("ex_importa_retorno_cobranca_bradesco") : nomeLeitor);
    if (!leitor)
        throw cobranca::Erro(QStringLiteral("Não há exemplo de retorno para o leitor \"%1\" da conta %2.")
                                 .arg(nomeLeitor, conta));
    const cobranca::retorno::DescritorLeitor& d = *leitor;
    const int layoutRetorno =
        contaCorrente.valor("LAYOUT_RETORNO").isNull() ? 1 : contaCorrente.valor("LAYOUT_RETORNO").toInt();
    const bool cnab240 = !servicoBoleto && d.cnab240 && d.cnab240->le(layoutRetorno);
    // Readers of other banks in the Bradesco layout refuse a header of Bradesco: theirs names their bank.
    const bool bradesco = d.tiposDetalhe == u"1" && d.bancoNome == 237;
    cobranca::Consulta q(c, "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO_BANCO, " +
                                c.dialeto().rotina("NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO") +
                                "(T.SEQUENCIAL_TITULO_RECEBER) AS ABERTO"
                                "\nFROM NORVA_FIN.TITULO_RECEBER T"
                                "\nWHERE T.SEQUENCIAL_CONTA_CORRENTE = :conta AND T.DATA_BAIXA IS NULL"
                                "\nORDER BY T.SEQUENCIAL_TITULO_RECEBER");
    q.bind("conta", conta.toLongLong()).exec();

    QList<TituloExemplo> titulos;
    while (q.next() && titulos.size() < limite) {
        const double aberto = q.valor("ABERTO").toDouble();
        if (aberto <= 0) continue;
        QString nossoNumero = q.texto("NUMERO_TITULO_BANCO");
        nossoNumero.remove(QRegularExpression("[^0-9]"));
        if (servicoBoleto && nossoNumero.isEmpty()) continue;
        titulos.append(
            {q.texto("SEQUENCIAL_TITULO_RECEBER"), nossoNumero, QString::number(std::llround(aberto * 100))});
    }

    QByteArray bytes;
    if (cnab240) {
        bytes = retorno240(*d.cnab240, int(codigoBanco), layoutRetorno, conta, titulos);
    } else {
        const QString hoje = QDate::currentDate().toString("ddMMyy");
        auto gravar = [&](QString registro) {
            bytes += cobranca::paraWindows1252(registro.leftJustified(400, u' ').left(400));
            bytes += "\r\n";
        };
        // The header names the reader's own bank, which the reader's file check asks for.
        const qint64 bancoCabecalho = servicoBoleto || d.bancoNome <= 0 ? codigoBanco : d.bancoNome;
        QString cabecalho(400, u' ');
        em(cabecalho, 1, "02RETORNO01COBRANCA");
        em(cabecalho, 77,
           servicoBoleto || bancoCabecalho != 237 ? zeros(bancoCabecalho, 3) + nomeBanco.left(15)
                                                  : QStringLiteral("237BRADESCO"));
        em(cabecalho, 95, hoje);
        campo(cabecalho, d.dataCabecalho, hoje);
        em(cabecalho, 395, zeros(1, 6));
        gravar(cabecalho);
        int linha = 1;
        for (const TituloExemplo& t : titulos) {
            QString r(400, u' ');
            em(r, 1, d.tiposDetalhe.left(1));
            campo(r, d.faixa(Coluna::ChaveConta), conta);
            campo(r, d.faixa(Coluna::ChaveTitulo), t.chave);
            // The stand-in of the boleto service reads twelve digits of nosso número.
            campo(r, servicoBoleto ? Faixa{71, 82} : d.faixa(Coluna::NOSSO_NUMERO), t.nossoNumero);
            campo(r, d.faixa(Coluna::CODIGO_OCORRENCIA), QStringLiteral("06"));
            campo(r, d.faixa(Coluna::DATA_MOVIMENTO), hoje);
            em(r, 153, t.centavos.rightJustified(13, u'0')); // the title's value
            for (const Campo& c : d.campos)
                if (c.coluna == Coluna::VALOR_DESPESA) campo(r, {c.de, c.ate}, QStringLiteral("0"));
            campo(r, d.faixa(Coluna::VALOR_PAGO), t.centavos);
            campo(r, d.faixa(Coluna::DATA_CREDITO), hoje);
            if (bradesco) em(r, 319, "00");
            campo(r, d.faixa(Coluna::LINHA), QString::number(++linha));
            gravar(r);
        }
        QString trailer(400, u' ');
        em(trailer, 1, "9201" + zeros(bancoCabecalho, 3));
        em(trailer, 395, zeros(linha + 1, 6));
        gravar(trailer);
    }

    QFile f(saida);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw cobranca::Erro(QStringLiteral("Não foi possível gravar %1: %2").arg(saida, f.errorString()));
    std::printf("Arquivo %s: %d títulos liquidados (ocorrência 06%s).\n", qUtf8Printable(saida),
                int(titulos.size()), cnab240 ? ", CNAB 240" : "");
    return 0;
}

} // namespace

REGISTRAR_COMANDO("retorno exemplo", "gera um arquivo retorno que liquida os títulos de uma conta",
                  "--conta C --saida ARQ [--titulos N] [--servidor S] [--empresa N]\n\n"
                  "Grava um retorno no leiaute do leitor da conta (CNAB 400 do Bradesco ou do Banco do\n"
                  "Brasil, ou CNAB 240 quando o leitor lê assim o layout da conta) com a ocorrência 06\n"
                  "(liquidação)\n"
                  "para até N (padrão 20) títulos em aberto da conta, pelo valor em aberto.\n"
                  "Conta do PlugBoleto (PM, PA): só os títulos com nosso número, e o arquivo serve\n"
                  "ao serviço simulado (cobranca servico-boleto).\n"
                  "Serve para demonstrar a importação e o processamento sem um banco.",
                  executar);

} // namespace host
