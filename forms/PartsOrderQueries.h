#pragma once

#include <QString>

class QDate;

namespace brx {

// Host SQL of the parts and workshop-order statements that their handlers run themselves. The branch is the
// settings' number and the dates are written as quoted "yyyy-mm-dd" texts (both made here, never user text).

// The invoiced labour lines of the branch in the period (current and archive), with a code of the labour-code
// table and no QKF840 entry yet; hours and amount signed by the credit flag; by invoice date and order.
QString invoicedKstLabourSql(int branch, const QDate &from, const QDate &to);

// Every part of the branch issued in the period, with its stock record and the period's quantity per movement
// kind, each as stored: PZ ('D'), PR_MINUS (negative 'E'), INVOICE ('I', a sale positive), CREDIT ('J'),
// MM_MINUS ('M'), BUYBACK ('W'), INWENT ('F'). Each kind is summed over its own movements in one grouped pass, so that a part with
// movements of several kinds gets each kind's true sum. Listed: parts with any of E, I, J, M, W, F not zero.
QString partsIssuesSql(int branch, const QDate &from, const QDate &to);

} // namespace brx
