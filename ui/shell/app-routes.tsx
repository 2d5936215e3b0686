// Which screen the page's path shows. A path matching none of them shows nothing.
import { Route, Routes } from 'react-router-dom';
import { CompanyScreen } from '@/accounts/company-screen';
import { SigninScreen } from '@/accounts/signin-screen';
import { ConfigListScreen } from '@/designer/config-list-screen';
import { DesignerScreen } from '@/designer/designer-screen';
import { DashboardScreen } from '@/records/dashboard-screen';
import { RecordListScreen } from '@/records/record-list-screen';
import { RecordScreen } from '@/records/record-screen';
import {
  COMPANY_PATH,
  CONFIG_LIST_PATH,
  DESIGNER_PATH,
  HOME_PATH,
  RECORD_LIST_PATH,
  RECORD_PATH,
  SIGNIN_PATH,
  STARTUP_PATH,
} from '@/shell/paths';
import { StartupGate } from '@/shell/startup-gate';

export function AppRoutes() {
  return (
    <Routes>
      <Route path={STARTUP_PATH} element={<StartupGate />} />
      <Route path={HOME_PATH} element={<DashboardScreen />} />
      <Route path={CONFIG_LIST_PATH} element={<ConfigListScreen />} />
      <Route path={DESIGNER_PATH} element={<DesignerScreen />} />
      <Route path={RECORD_PATH} element={<RecordScreen />} />
      <Route path={RECORD_LIST_PATH} element={<RecordListScreen />} />
      <Route path={SIGNIN_PATH} element={<SigninScreen />} />
      <Route path={COMPANY_PATH} element={<CompanyScreen />} />
      <Route path="*" element={null} />
    </Routes>
  );
}
