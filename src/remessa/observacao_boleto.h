#pragma once
// The bank's bill observation in the message records of the Caixa and Sicredi writers: built once per
// title through the writers' database services, broken into the record's lines, and a look-up that failed
// remembered so that the user hears of it before the file goes to the bank.
#include "remessa/escritor.h"

#include <QStringList>

namespace cobranca::remessa {

// The observation of the current row (its CHAVE and VALOR_ABATIMENTO) for the bank row `banco`.
QString observacaoDaLinha(Contexto& c, qint64 banco);
// The text in lines of at most `largura` characters: its own line breaks end lines, and a line too long
// is wrapped at the last blank that fits (a word longer than a line is cut).
QStringList quebrarLinhas(QStringView texto, int largura);
// Remembers that the current row's message could not be built in full (`falha`: what the database said),
// for the warning below. Memo slots 2 and 3 hold it.
void registrarFalhaMensagem(Contexto& c, const QString& falha);
// A trailer step: warns when some title's observation came out without a part the database did not give.
void avisarFalhasObservacao(Contexto& c);

} // namespace cobranca::remessa
