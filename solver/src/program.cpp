// SPDX-License-Identifier: MIT

// The program: the dialogue that reads the system, the row reduction, the matrix display.
//
// This file is the program's whole source. Each statement that can fail is preceded by `At`,
// which names its address in an error report (statement_addresses.hpp).
#include "solver/solver.hpp"
#include "solver_program.hpp"

namespace tevlan {

void SolverDialogue(const SolverCollaborators& collaborators) {
  SolverProgram<false>(collaborators).Dialogue();
}

template <bool kObserved>
void SolverProgram<kObserved>::Dialogue() {
  console_.ClearScreen();
  At(kAskNumberOfEquations);
  InputStart("uravn");
  InputStore(N);
  input_.InputEnd();
  for (L.entry_rows = N, I = kOne; I <= L.entry_rows; I = I + kOne) {
    for (L.entry_columns = N, J = kOne; J <= L.entry_columns; J = J + kOne) {
      PrintText("a(", Separator::kStayOnLine);
      PrintSingle(I, Separator::kStayOnLine);
      PrintText(",", Separator::kStayOnLine);
      PrintSingle(J, Separator::kStayOnLine);
      PrintText(")", Separator::kStayOnLine);
      At(kAskCoefficient);
      InputStart("");
      At(kStoreCoefficient);
      InputStore(A(I, J));
      input_.InputEnd();
    }
    At(kAskRightHandSide);
    InputStart("b");
    At(kStoreRightHandSide);
    InputStore(B(I));
    input_.InputEnd();
  }

  RowReduction();

  ShowAugmentedMatrix(I, J);
  for (L.result_rows = N, I = kOne; I <= L.result_rows; I = I + kOne) {
    PrintText("U", Separator::kStayOnLine);
    PrintSingle(I, Separator::kStayOnLine);
    PrintText("=", Separator::kStayOnLine);
    At(kPrintUnknown);
    PrintSingle(X(I), Separator::kEndLine);
  }
}

// The reduction eliminates without pivoting, in place on [A | B]. It goes forward with a
// display and a key wait after every pivot step, then backward, and then copies the solution
// into X.
template <bool kObserved>
void SolverProgram<kObserved>::RowReduction() {
  for (L.forward_pivots = N, J = kOne; J <= L.forward_pivots; J = J + kOne) {
    for (L.forward_rows = N, I = J; I <= L.forward_rows; I = I + kOne) {
      if (I == J) {
        At(kCopyPivot);
        P = A(I, I);
        for (L.normalise_columns = N, K = kOne; K <= L.normalise_columns; K = K + kOne) {
          At(kNormaliseCoefficient);
          A(I, K) = A(I, K) / P;
        }
        At(kNormaliseRightHandSide);
        B(I) = B(I) / P;
      } else {
        At(kCopyMultiplier);
        M = A(I, J);
        for (L.eliminate_columns = N, K = kOne; K <= L.eliminate_columns; K = K + kOne) {
          At(kEliminateCoefficient);
          A(I, K) = A(I, K) - A(J, K) * M;
        }
        At(kEliminateRightHandSide);
        B(I) = B(I) - B(J) * M;
      }
    }
    ShowAugmentedMatrix(R, C);
    WaitForKey();  // The wait is for 0 seconds, which sets no time limit.
  }

  for (L.backward_stop = kOne, J = N; J >= L.backward_stop; J = J + kMinusOne) {
    for (L.backward_rows = J + kMinusOne, I = kOne; I <= L.backward_rows; I = I + kOne) {
      At(kCopyBackMultiplier);
      M2 = A(I, J);
      for (L.backward_columns = N, K = kOne; K <= L.backward_columns; K = K + kOne) {
        At(kSubstituteCoefficient);
        A(I, K) = A(I, K) - A(J, K) * M2;
      }
      At(kSubstituteRightHandSide);
      B(I) = B(I) - B(J) * M2;
    }
  }

  for (L.solution_rows = N, I = kOne; I <= L.solution_rows; I = I + kOne) {
    At(kCopySolution);
    X(I) = B(I);
  }
}

// The matrix is shown one equation to a line, and an empty line follows each equation.
template <bool kObserved>
void SolverProgram<kObserved>::ShowAugmentedMatrix(Counter& row, Counter& column) {
  for (L.display_rows = N, row = kOne; row <= L.display_rows; row = row + kOne) {
    for (L.display_columns = N, column = kOne; column <= L.display_columns;
         column = column + kOne) {
      At(kShowCoefficient);
      PrintSingle(A(row, column), Separator::kStayOnLine);
    }
    At(kShowRightHandSide);
    PrintSingle(B(row), Separator::kEndLine);
    PrintText("", Separator::kEndLine);
  }
}

template void SolverProgram<false>::Dialogue();
template void SolverProgram<true>::Dialogue();

}  // namespace tevlan
