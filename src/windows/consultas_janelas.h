#pragma once
// Statements of the return windows that more than one window runs: the register's list and its pending
// returns, the company list, the company's parameters and the audit row.
#include <QDate>
#include <QList>
#include <QString>

namespace cobranca {

class Conexao;
class Dialeto;

// The register's list (Main_QRY): :EMPRESA, :BANCO, :DATA_INICIAL, :DATA_FINAL.
QString sqlListaRetornos(const Dialeto& d);
// The company's pending returns that have an account (attention window): :EMPRESA.
QString sqlRetornosPendentes(const Dialeto& d);
// Whether the company has such a return (VisualizaAtencao).
bool existeRetornoPendente(Conexao& c, int empresa);

struct EmpresaLista {
    int codigo = 0;
    QString texto; // "( 01) RAZÃO SOCIAL", or "< Todas >" for 0
};
// "< Todas >" and the companies the user may see, ordered by their text.
QList<EmpresaLista> empresasPermitidas(Conexao& c);

// NORVA_FIN.PARAMETROS of a company.
QString PegarDiretorioRetorno(Conexao& c, int empresa);
void gravarDiretorioRetorno(Conexao& c, int empresa, const QString& pasta);
int bancoPadrao(Conexao& c, int empresa); // 0 when none

// Q_ExcluiLogRetorno: for each log row of the return, its errors, its items and the row, each log row
// committed on its own.
void ExcluiLogRetorno(Conexao& c, qint64 sequencialRetorno);

// RegistraLogAuditoria: one NORVA.LOG_NORVA row when the configuration's ativa_log_auditoria is 0 (0
// switches the audit on); the texts cut to 50 characters. A failing insert is swallowed: the audit never
// stops a correction.
bool RegistraLogAuditoria(Conexao& c, const QString& form, const QString& action, const QString& texto);

} // namespace cobranca
