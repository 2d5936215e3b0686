// Which screen the page's path shows. A path matching none of them shows nothing.
import { Route, Routes } from 'react-router-dom';
import { CompanyScreen } from '@/accounts/company-screen';
import { SigninScreen } from '@/accounts/signin-screen';
import { ConfigListScreen } from '@/designer/config-list-screen';
import { DesignerScreen } from '@/designer/designer-screen';
import { DashboardScreen } from '@/records/dashboard-screen';
import { RecordListScreen } from '@/records/record-list-screen';
import { RecordScreen } from '@/records/record-screen';
import { routes } from '@/lib/routes';
import { StartupGate } from '@/shell/startup-gate';

export function AppRoutes() {
  return (
    <Routes>
      <Route path={routes.startup.pattern} element={<StartupGate />} />
      <Route path={routes.home.pattern} element={<DashboardScreen />} />
      <Route path={routes.configList.pattern} element={<ConfigListScreen />} />
      <Route path={routes.designer.pattern} element={<DesignerScreen />} />
      <Route path={routes.record.pattern} element={<RecordScreen />} />
      <Route path={routes.recordList.pattern} element={<RecordListScreen />} />
      <Route path={routes.signin.pattern} element={<SigninScreen />} />
      <Route path={routes.company.pattern} element={<CompanyScreen />} />
      <Route path="*" element={null} />
    </Routes>
  );
}
