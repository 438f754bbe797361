#pragma once
// A CNAB 400 detail as the boleto service's stand-in reads it: nosso número (71-82), occurrence
// (109-110), its date (111-116), document (117-126), paid amount in cents (254-266), credit date
// (296-301).
#include "text/windows1252.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

inline QString detalheServico(const QString& nossoNumero, int ocorrencia, qint64 pagoCentavos) {
    QString s(400, u' ');
    auto em = [&](int de, const QString& t) { s.replace(de - 1, t.size(), t); };
    em(1, "1");
    em(71, nossoNumero.rightJustified(12, u'0'));
    em(109, QString::number(ocorrencia).rightJustified(2, u'0'));
    em(111, "150324");
    em(117, ("NF" + nossoNumero).leftJustified(10, u' '));
    em(254, QString::number(pagoCentavos).rightJustified(13, u'0'));
    em(296, "180324");
    return s;
}

// A return file for the service at `caminho`: blank header and trailer around the details, CR LF,
// Windows-1252.
inline QString arquivoServico(const QString& caminho, const QStringList& detalhes) {
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    QStringList linhas{"0" + QString(399, u' ')};
    linhas << detalhes << "9" + QString(399, u' ');
    f.write(cobranca::paraWindows1252(linhas.join("\r\n") + "\r\n"));
    return caminho;
}
